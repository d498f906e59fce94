#pragma once

#include "public/public_auth.h"

#include <memory>
#include <vector>

// Holds the PublicAuth in use. It starts with the local substitute and takes the cloud
// implementation once, when the cloud start-up succeeds; it is never set back. Callers ask for
// current() at the moment of each call and keep no copy. The start-up code owns the one slot.
class PublicAuthSlot
{
public:
    explicit PublicAuthSlot(std::unique_ptr<PublicAuth> substitute);
    ~PublicAuthSlot();
    PublicAuthSlot(const PublicAuthSlot &) = delete;
    PublicAuthSlot &operator=(const PublicAuthSlot &) = delete;

    PublicAuth &current() const { return *m_current; }
    bool cloudInstalled() const { return m_cloudInstalled; }
    // Installs the cloud implementation; false (and nothing changes) when one is installed already.
    bool installCloud(std::unique_ptr<PublicAuth> cloud);

    // A provider for the account service that asks the implementation in use at each request.
    IdentityTokenProvider identityTokenProvider();

private:
    // Every implementation ever installed stays alive with the slot, so that a call still running
    // on the substitute finishes safely after the cloud one took its place.
    std::vector<std::unique_ptr<PublicAuth>> m_owned;
    PublicAuth *m_current = nullptr;
    bool m_cloudInstalled = false;
};
