/*
 * Builds the footer as a column of three rows in order: two centred links, the evening-theme row,
 * and the version label. Each link pushes the page its builder in LobbyPageLinks returns onto the
 * nearest NavigationStack. The switch only forwards a requested toggle to the callback; the owner
 * sets the shown state back through setEvening. The evening row is visible only while the switch
 * is asked for and a callback exists.
 */
#include "luxury_lobby_footer.h"

#include "lobby_style.h"
#include "lobby_switch.h"
#include "luxury_lobby_footer_link.h"
#include "ui/app_identity.h"
#include "ui/navigation_stack.h"

#include <QBoxLayout>
#include <QLabel>

LuxuryLobbyFooter::LuxuryLobbyFooter(bool showVersion, bool showEveningSwitch, bool evening,
                                     std::function<void(bool)> eveningChanged, LobbyPageLinks links, QWidget *parent)
    : QWidget(parent)
    , m_eveningChanged(std::move(eveningChanged))
    , m_links(std::move(links))
    , m_showSwitch(showEveningSwitch)
{
    setObjectName(QStringLiteral("LuxuryLobbyFooter"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_about = new LuxuryLobbyFooterLink(
        QStringLiteral("About Us"), [this] { openPage(m_links.aboutPage); }, this);
    m_privacy = new LuxuryLobbyFooterLink(
        QStringLiteral("Privacy Policy"), [this] { openPage(m_links.privacyPolicy); }, this);
    m_linkRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_linkRow->setSpacing(14);
    // The stretches on both sides centre the two links in the horizontal direction.
    m_linkRow->addStretch(1);
    m_linkRow->addWidget(m_about, 0, Qt::AlignCenter);
    m_linkRow->addWidget(m_privacy, 0, Qt::AlignCenter);
    m_linkRow->addStretch(1);
    column->addLayout(m_linkRow);

    m_eveningRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_eveningRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *label = new QLabel(QStringLiteral("Evening theme"), m_eveningRow);
    label->setTextFormat(Qt::PlainText);
    label->setFont(LobbyStyle::font(13, 600));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0xE6, 0xEC, 0xF0));
    label->setPalette(pal);
    m_switch = new LobbySwitch(QStringLiteral("Evening theme"), m_eveningRow);
    m_switch->setChecked(evening);
    label->setBuddy(m_switch);
    // The request is only forwarded; nothing here changes the switch's checked state, which
    // setEvening sets.
    connect(m_switch, &LobbySwitch::toggleRequested, this, [this](bool on) {
        if (m_eveningChanged)
            m_eveningChanged(on);
    });
    row->addStretch(1);
    row->addWidget(label);
    row->addWidget(m_switch);
    row->addStretch(1);
    column->addWidget(m_eveningRow);
    // Applies the first visibility once the row exists: with no callback the row stays hidden even
    // when the switch was asked for.
    updateEveningRow();

    m_version = new QLabel(AppIdentity::versionText(), this);
    m_version->setObjectName(QStringLiteral("footerVersion"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setAlignment(Qt::AlignCenter);
    QFont versionFont = LobbyStyle::font(11, 600);
    versionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_version->setFont(versionFont);
    QPalette versionPalette = m_version->palette();
    versionPalette.setColor(QPalette::WindowText, LobbyStyle::withAlpha(LobbyStyle::gold(), 0.85));
    m_version->setPalette(versionPalette);
    m_version->setVisible(showVersion);
    column->addWidget(m_version);
}

void LuxuryLobbyFooter::setEvening(bool evening)
{
    m_switch->setChecked(evening);
}

void LuxuryLobbyFooter::setShowEveningSwitch(bool show)
{
    m_showSwitch = show;
    updateEveningRow();
}

bool LuxuryLobbyFooter::isEveningSwitchShown() const
{
    // Both are needed, e.g. asked for but with an empty callback gives false, and the row is
    // hidden.
    return m_showSwitch && bool(m_eveningChanged);
}

void LuxuryLobbyFooter::updateEveningRow()
{
    m_eveningRow->setVisible(isEveningSwitchShown());
}

void LuxuryLobbyFooter::openPage(const std::function<QWidget *()> &build)
{
    NavigationStack *stack = NavigationStack::of(this);
    // Nothing opens outside a NavigationStack or without a builder; the builder runs only after
    // both checks pass, so no page is built and then dropped.
    if (!stack || !build)
        return;
    stack->push(build());
}

void LuxuryLobbyFooter::resizeEvent(QResizeEvent *event)
{
    // The two links sit side by side and wrap under each other when the row is too narrow.
    const int needed = m_about->sizeHint().width() + m_privacy->sizeHint().width() + m_linkRow->spacing();
    m_linkRow->setDirection(width() < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    QWidget::resizeEvent(event);
}
