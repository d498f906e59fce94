#!/usr/bin/python3
# Makes an e-mail account with a confirmed address at the sign-in service's local emulator, as a
# player who registered and opened the link of the verification mail, and prints its user id and
# refresh token on one line: the sign-in that a program started earlier would have kept.
# Usage: emulator_user.py HOST:PORT EMAIL PASSWORD
import json
import sys
import urllib.request

PROJECT = "demo-felthaven"


def post(host, path, body, headers=None):
    request = urllib.request.Request("http://%s%s" % (host, path), data=json.dumps(body).encode(),
                                     headers={"Content-Type": "application/json", **(headers or {})})
    with urllib.request.urlopen(request, timeout=120) as reply:
        return json.load(reply)


def main():
    host, email, password = sys.argv[1:4]
    toolkit = "/identitytoolkit.googleapis.com/v1"
    made = post(host, toolkit + "/accounts:signUp?key=emulator-key",
                {"email": email, "password": password, "returnSecureToken": True})
    # The emulator's administrator may change any account: the address is confirmed.
    post(host, toolkit + "/projects/%s/accounts:update" % PROJECT, {"localId": made["localId"], "emailVerified": True},
         {"Authorization": "Bearer owner"})
    print(made["localId"], made["refreshToken"])
    return 0


sys.exit(main())
