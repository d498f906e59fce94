#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// The store could not be reached, read or written. The message never holds a secret.
class SecretStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where the program keeps the few secrets that must survive a restart (the sign-in's refresh
// token): the user's secret store where one runs, else a file only the user can read. Secrets are
// kept by key; they are never logged.
class SecretStore
{
public:
    virtual ~SecretStore();

    // The secret kept under key, or none. Throws SecretStoreError when the store fails.
    virtual QCoro::Task<std::optional<QString>> readSecret(QString key) = 0;
    // Keeps the secret under key, replacing an earlier one. Throws SecretStoreError.
    virtual QCoro::Task<> writeSecret(QString key, QString secret) = 0;
    // Forgets the secret under key; a missing one is no failure. Throws SecretStoreError.
    virtual QCoro::Task<> removeSecret(QString key) = 0;
};
