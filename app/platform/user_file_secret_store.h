#pragma once

#include "platform/secret_store.h"

// Secrets in one file that only the user can read and write (mode 0600, in a folder of mode 0700),
// written whole and renamed into place so that a crash leaves the old file or the new one.
class UserFileSecretStore final : public SecretStore
{
public:
    // Keeps the file "secrets.json" in folder.
    explicit UserFileSecretStore(QString folder);

    // The per-user application data folder of the program ($XDG_DATA_HOME/Felthaven, else
    // ~/.local/share/Felthaven); empty when the user has no home folder.
    static QString defaultFolder();

    QCoro::Task<std::optional<QString>> readSecret(QString key) override;
    QCoro::Task<> writeSecret(QString key, QString secret) override;
    QCoro::Task<> removeSecret(QString key) override;

    QString filePath() const;

private:
    QString m_folder;
};
