/*
 * A fixed-height top bar that holds a round back button and a white title in a single row, painted
 * with a plain background colour and an optional one-pixel underline. The back button's click is
 * re-emitted as backRequested, and addAction appends more widgets to the same row after the title.
 */
#include "page_app_bar.h"

#include "ui/lobby/lobby_glyphs.h"
#include "ui/lobby/lobby_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

// Delegates to the Look constructor; the ring, underline and object prefix keep the defaults from
// Look.
PageAppBar::PageAppBar(const QString &title, QColor background, bool centreTitle, QWidget *parent)
    : PageAppBar(title, Look{background, centreTitle}, parent)
{}

PageAppBar::PageAppBar(const QString &title, const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setObjectName(QStringLiteral("PageAppBar"));
    setFixedHeight(kHeight);

    m_back = new QToolButton(this);
    m_back->setObjectName(look.objectPrefix + QStringLiteral("Back"));
    m_back->setIcon(LobbyGlyphs::icon(LobbyGlyph::arrowBack, Qt::white, 24));
    m_back->setIconSize(QSize(24, 24));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setFocusPolicy(Qt::StrongFocus);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoRaise(true);
    m_back->setFixedSize(44, 44);
    const QColor ring = look.focusRing;
    // Only the focus border takes its colour from the look; the hover and pressed washes are fixed
    // light overlays.
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 24); }"
                                         "QToolButton:pressed { background: rgba(255, 255, 255, 44); }"
                                         "QToolButton:focus { border: 2px solid rgba(%1, %2, %3, %4); }")
                              .arg(ring.red())
                              .arg(ring.green())
                              .arg(ring.blue())
                              .arg(ring.alpha()));
    connect(m_back, &QToolButton::clicked, this, &PageAppBar::backRequested);

    m_title = new QLabel(title, this);
    m_title->setObjectName(look.objectPrefix + QStringLiteral("Title"));
    // Plain text, so a title containing markup characters is shown as written rather than rendered
    // as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(LobbyStyle::font(20, 600));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);

    auto *row = new QHBoxLayout(this);
    // The row is kept so that addAction can append to it later.
    m_row = row;
    row->setContentsMargins(6, 0, 16, 0);
    row->setSpacing(12);
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    if (look.centreTitle) {
        m_title->setAlignment(Qt::AlignCenter);
        row->addWidget(m_title, 1);
        // Balance the arrow so that the title sits in the middle of the bar.
        row->addSpacing(m_back->width() + 6 - 16);
    } else {
        m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->addWidget(m_title, 1);
    }
}

QString PageAppBar::title() const
{
    return m_title->text();
}

void PageAppBar::addAction(QWidget *action)
{
    // Reparenting makes the bar own the action widget.
    action->setParent(this);
    m_row->addWidget(action, 0, Qt::AlignVCenter);
}

void PageAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_look.background);
    // The underline is skipped when its alpha is zero, which is the default. When drawn, it fills
    // the bottom pixel row.
    if (m_look.underline.alpha() > 0)
        p.fillRect(QRect(0, height() - 1, width(), 1), m_look.underline);
}
