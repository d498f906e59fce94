#pragma once

#include "legal_page_frame.h"

// The privacy policy: what a Corvane account keeps, how it is used and how to have it deleted.
// Opened by the lobby footer's "Privacy Policy" link and by the route "/privacypolicy".
class PrivacyPolicy : public LegalPageFrame
{
    Q_OBJECT
public:
    explicit PrivacyPolicy(QWidget *parent = nullptr);
};
