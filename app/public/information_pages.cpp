/*
 * Both pages are scroll areas around an empty inner widget. setWidgetResizable makes that widget
 * follow the viewport's size.
 */
#include "information_pages.h"

PrivacyPolicy::PrivacyPolicy(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("PrivacyPolicy"));
    setWidgetResizable(true);
    setWidget(new QWidget);
}

DeleteAccountPage::DeleteAccountPage(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("DeleteAccountPage"));
    setWidgetResizable(true);
    setWidget(new QWidget);
}
