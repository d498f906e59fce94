#pragma once

#include "legal_page_frame.h"

#include <QUrl>

class QPushButton;
class UrlLauncher;

// How to have a Corvane account deleted, with a button that prepares the deletion-request mail in
// the user's mail program. Opened by the route "/delete-account"; works without a signed-in account.
class DeleteAccountPage : public LegalPageFrame
{
    Q_OBJECT
public:
    explicit DeleteAccountPage(UrlLauncher &launcher, QWidget *parent = nullptr);

    QPushButton *emailButton() const { return m_emailButton; }

    // The prepared mail: "mailto:" the contact address, with the subject and body encoded as
    // RFC 6068 asks (blanks as %20, each line break as %0D%0A).
    static QUrl deletionRequestUrl();

private:
    // Opens the deletion-request mail; whether the desktop could open it is not reported.
    void emailRequest();

    UrlLauncher &m_launcher;
    QPushButton *m_emailButton = nullptr;
};
