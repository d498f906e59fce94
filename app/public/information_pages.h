#pragma once

#include <QScrollArea>

// The privacy-policy page. Its text arrives with the information pages; for now the page is empty.
class PrivacyPolicy : public QScrollArea
{
    Q_OBJECT
public:
    explicit PrivacyPolicy(QWidget *parent = nullptr);
};

// The account-deletion page. Its text arrives with the information pages; for now the page is empty.
class DeleteAccountPage : public QScrollArea
{
    Q_OBJECT
public:
    explicit DeleteAccountPage(QWidget *parent = nullptr);
};
