# Built-in settings compiled into the application library. Environment variables
# (FELTHAVEN_GAME_SERVER_URL, FELTHAVEN_ACCOUNT_BASE_URL, FIREBASE_AUTH_EMULATOR_HOST,
# FELTHAVEN_EXTRA_CA_CERTS) override them at run time so that the program can talk to local doubles.
set(FELTHAVEN_GAME_SERVER_HOST "game.felthaven.app" CACHE STRING "Host name of the game server")
set(FELTHAVEN_ACCOUNT_BASE_URL "https://api.felthaven.app" CACHE STRING "Base URL of the account service")
set(FELTHAVEN_STORE_PAGE_URL "https://felthaven.app" CACHE STRING "Store-page address")
set(FELTHAVEN_STUN_HOST_1 "stun1.l.google.com" CACHE STRING "First STUN host name")
set(FELTHAVEN_STUN_HOST_2 "stun2.l.google.com" CACHE STRING "Second STUN host name")
# What the information pages print: the contact mail address, the product's web address and its
# store identifier.
set(FELTHAVEN_CONTACT_EMAIL "support@felthaven.app" CACHE STRING "Contact mail address")
# The no-reply address of the sign-in service's password-reset mails, named in the sign-in page's notice.
set(FELTHAVEN_PASSWORD_RESET_SENDER "noreply@felthaven.firebaseapp.com" CACHE STRING
  "Sender address of the password-reset mails")
set(FELTHAVEN_WEB_URL "https://felthaven.app" CACHE STRING "The product's web address")
set(FELTHAVEN_STORE_ID "app.felthaven.client" CACHE STRING "The product's store identifier")
# The web site name on the first line of the game report.
set(FELTHAVEN_REPORT_SITE_NAME "felthaven.app" CACHE STRING "Site name printed at the top of the game report")
# The version the footer prints is the project's own.
set(FELTHAVEN_VERSION "${PROJECT_VERSION}")

# The cloud sign-in's options. The web API key is given at configure time
# (-DFELTHAVEN_FIREBASE_API_KEY=...) and never committed; without one, and without
# FIREBASE_AUTH_EMULATOR_HOST at run time, online sign-in does not start.
set(FELTHAVEN_FIREBASE_API_KEY "" CACHE STRING "Web API key of the cloud sign-in (not committed)")
set(FELTHAVEN_FIREBASE_APP_ID "" CACHE STRING "Application id of the cloud sign-in")
set(FELTHAVEN_FIREBASE_MESSAGING_SENDER_ID "" CACHE STRING "Messaging sender id of the cloud sign-in")
set(FELTHAVEN_FIREBASE_PROJECT_ID "felthaven" CACHE STRING "Project id of the cloud sign-in")
set(FELTHAVEN_FIREBASE_AUTH_DOMAIN "felthaven.firebaseapp.com" CACHE STRING "Authentication domain of the cloud sign-in")
set(FELTHAVEN_FIREBASE_STORAGE_BUCKET "" CACHE STRING "Storage bucket of the cloud sign-in")
set(FELTHAVEN_FIREBASE_MEASUREMENT_ID "" CACHE STRING "Measurement id of the cloud sign-in")

# Collects the static targets that make up the application library.
define_property(GLOBAL PROPERTY FELTHAVEN_APP_TARGETS
  BRIEF_DOCS "static targets linked into app.so" FULL_DOCS "static targets linked into app.so")

function(felthaven_app_target name)
  set_property(GLOBAL APPEND PROPERTY FELTHAVEN_APP_TARGETS ${name})
endfunction()
