#include "settings_app_bar.h"

#include "settings_style.h"
#include "ui/lobby/lobby_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

SettingsAppBar::SettingsAppBar(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsAppBar"));
    setFixedHeight(kHeight);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("settingsBack"));
    m_back->setIcon(LobbyGlyphs::icon(LobbyGlyph::arrowBack, Qt::white, 24));
    m_back->setIconSize(QSize(24, 24));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setFocusPolicy(Qt::StrongFocus);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoRaise(true);
    m_back->setFixedSize(44, 44);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 24); }"
                                         "QToolButton:pressed { background: rgba(255, 255, 255, 44); }"
                                         "QToolButton:focus { border: 2px solid #00E5FF; }"));
    connect(m_back, &QToolButton::clicked, this, &SettingsAppBar::backRequested);

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("settingsTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SettingsStyle::font(20, 600));
    m_title->setAccessibleName(title);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 16, 0);
    row->setSpacing(12);
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
}

QString SettingsAppBar::title() const
{
    return m_title->text();
}

void SettingsAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), SettingsStyle::narrowBackground());
    // A faint teal line under the bar.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x5C, 0xFF, 0xF0, 40));
}
