#pragma once

#include "account_service_double.h"

#include <QMap>
#include <QString>

// A small account service on the account-service double: one record per player (by the id in the
// path) with a chip balance, and the wallet's moves. Every request stays recorded by the double.
class AccountWallet
{
public:
    struct Record
    {
        QString username;
        qint64 balance = 0;
        QList<qint64> buyIns;
        QList<QPair<qint64, QString>> cashOuts; // amount, room
    };

    // Scripts login, profile, presence, buy-in, cash-out and purchase on `server`.
    void install(AccountServiceDouble &server);
    // Opens an account before its owner signs in.
    void open(const QString &id, const QString &username, qint64 balance);

    QMap<QString, Record> records;
    int presencePosts = 0;
    int clearTablePosts = 0;
};
