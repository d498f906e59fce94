/*
 * Builds the table's bottom bar as a column of three parts and moves its pieces between them on
 * request. The column holds the sitting-out banner first, then an upper row whose leading stretch
 * pushes its controls to the right end, then the pill's row with the pill, a stretch and any
 * trailing controls. setLook decides what shows and what the pill says, while setOnOwnRow and
 * setBannerInline only relocate widgets. The banner measurements let a caller plan the layout
 * before the banner is ever shown, and taps leave the bar only as its two signals.
 */
#include "table/sit_out_bar.h"

#include "table/table_style.h"
#include "ui/paint_cache.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum class Glyph { Pause, Play };

// The pills' pause and play signs, drawn in the pill's light text colour.
QIcon glyphIcon(Glyph glyph)
{
    // One 32-pixel pixmap per call, with a 6-pixel margin above and below the sign; the button
    // scales the icon to its own icon size.
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEE, 0xF3, 0xF5));
    if (glyph == Glyph::Pause) {
        p.drawRoundedRect(QRectF(8, 6, 6, 20), 2, 2);
        p.drawRoundedRect(QRectF(18, 6, 6, 20), 2, 2);
    } else {
        QPainterPath triangle;
        triangle.moveTo(10, 6);
        triangle.lineTo(26, 16);
        triangle.lineTo(10, 26);
        triangle.closeSubpath();
        p.drawPath(triangle);
    }
    return QIcon(pixmap);
}

// The arguments fill, in order, the near-opaque dark background, a border of the accent at 60%
// alpha, a hover background of the accent at 25% and a full-accent border on keyboard focus.
QString pillStyle(const QColor &accent)
{
    return QStringLiteral("QPushButton { color: #EEF3F5; background: %1; border: 1px solid %2;"
                          " border-radius: 16px; min-height: 20px; padding: 5px 16px 5px 12px; font-size: 14px;"
                          " font-weight: 600; }"
                          "QPushButton:hover { background: %3; }"
                          "QPushButton:focus { border: 2px solid %4; }")
        .arg(TableStyle::css(TableStyle::withAlpha(QColor(0x1F, 0x2A, 0x30), 0.92)),
             TableStyle::css(TableStyle::withAlpha(accent, 0.6)), TableStyle::css(TableStyle::withAlpha(accent, 0.25)),
             TableStyle::css(accent));
}

} // namespace

SitOutBar::SitOutBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SitOutBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Kept so that setBannerInline can take the banner out of the column and put it back at the
    // top.
    m_column = column;

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("sitOutBanner"));
    // Without WA_StyledBackground a plain QWidget does not paint the style sheet's background and
    // border, and the banner would show only its text.
    m_banner->setAttribute(Qt::WA_StyledBackground);
    m_banner->setStyleSheet(QStringLiteral("#sitOutBanner { background: rgba(16, 23, 27, 0.88);"
                                           " border: 1px solid rgba(242, 193, 78, 0.55); border-radius: 12px; }"
                                           "QLabel { color: #F4E9C9; background: transparent; font-size: 14px; }"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(14, 8, 10, 8);
    bannerRow->setSpacing(12);
    m_bannerText = new QLabel(QStringLiteral("You are sitting out. Rejoin when you're ready."), m_banner);
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    // The banner's own "Rejoin"; setLook shows it only in the wide look.
    m_bannerRejoin = new CachedPushButton(QStringLiteral("Rejoin"), m_banner);
    m_bannerRejoin->setIcon(glyphIcon(Glyph::Play));
    m_bannerRejoin->setAccessibleName(QStringLiteral("Rejoin"));
    m_bannerRejoin->setStyleSheet(pillStyle(TableStyle::cyan()));
    m_bannerRejoin->setCursor(Qt::PointingHandCursor);
    bannerRow->addWidget(m_bannerRejoin);
    column->addWidget(m_banner);

    // Starts with a stretch, so controls that setOnOwnRow moves here line up at the row's right
    // end.
    m_upperRow = new QHBoxLayout;
    m_upperRow->setContentsMargins(0, 0, 0, 0);
    m_upperRow->addStretch(1);
    column->addLayout(m_upperRow);

    // The pill sits at the left, then a stretch, then whatever addTrailing appends at the right.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_pill = new CachedPushButton(this);
    m_pill->setObjectName(QStringLiteral("sitOutPill"));
    m_pill->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_pill);
    row->addStretch(1);
    column->addLayout(row);
    m_row = row;

    connect(m_pill, &QPushButton::clicked, this, &SitOutBar::sitOutTapped);
    connect(m_bannerRejoin, &QPushButton::clicked, this, &SitOutBar::rejoinTapped);
    // Everything starts hidden until the first setLook says what to show.
    m_banner->setVisible(false);
    m_bannerRejoin->setVisible(false);
    m_pill->setVisible(false);
}

void SitOutBar::addTrailing(QWidget *control)
{
    // Reparenting makes the bar own the control; appended after the stretch, it sits at the row's
    // right end.
    control->setParent(this);
    m_row->addWidget(control, 0, Qt::AlignBottom);
}

void SitOutBar::setOnOwnRow(QWidget *control, bool ownRow)
{
    // A repeated call returns here, so the index saved on the way up is not overwritten with -1
    // from a row the control has already left.
    if (isOnOwnRow(control) == ownRow)
        return;
    if (ownRow) {
        // It goes back where it was.
        m_rowIndex.insert(control, m_row->indexOf(control));
        m_row->removeWidget(control);
        m_upperRow->addWidget(control, 0, Qt::AlignBottom);
    } else {
        m_upperRow->removeWidget(control);
        // The saved index is capped at the row's current count, since other widgets may have left
        // the row meanwhile; a control with no saved index goes to the end. Example: a saved index
        // of 4 in a row that now holds 3 items inserts at 3.
        m_row->insertWidget(std::min<int>(m_rowIndex.value(control, m_row->count()), m_row->count()), control, 0,
                            Qt::AlignBottom);
    }
}

bool SitOutBar::isOnOwnRow(const QWidget *control) const
{
    // Membership in the upper row is the only record of this state.
    return m_upperRow->indexOf(control) >= 0;
}

bool SitOutBar::isBannerInline() const
{
    return m_row->indexOf(m_banner) >= 0;
}

void SitOutBar::setBannerInline(bool inRow, int width)
{
    // The cap is applied on every call, even when the banner does not move, so a caller can resize
    // an inline banner: a width of 600 still caps it at 420, and 300 caps it at 300.
    if (inRow)
        m_banner->setMaximumWidth(std::min(width, 420));
    else
        m_banner->setMaximumWidth(m_look.wide ? 420 : QWIDGETSIZE_MAX);
    // Only the move remains, and it is skipped when the banner is already where it was asked to
    // be.
    if (isBannerInline() == inRow)
        return;
    if (inRow) {
        m_column->removeWidget(m_banner);
        // Right after the pill rather than at the end, so it stays ahead of the stretch and the
        // trailing controls.
        m_row->insertWidget(m_row->indexOf(m_pill) + 1, m_banner, 0, Qt::AlignBottom);
    } else {
        m_row->removeWidget(m_banner);
        // Index 0 puts it back above the upper row, where the constructor placed it.
        m_column->insertWidget(0, m_banner);
    }
}

void SitOutBar::setLook(const Look &look)
{
    // The first call always applies because m_lookSet is still false; a later call with all four
    // fields unchanged returns before restyling the pill and redrawing the icons.
    if (m_lookSet && look.pillShown == m_look.pillShown && look.sittingOut == m_look.sittingOut
        && look.bannerShown == m_look.bannerShown && look.wide == m_look.wide)
        return;
    m_lookSet = true;
    m_look = look;

    const QString text = look.sittingOut ? QStringLiteral("Rejoin") : QStringLiteral("Sit out");
    m_pill->setText(text);
    m_pill->setAccessibleName(text);
    m_pill->setIcon(glyphIcon(look.sittingOut ? Glyph::Play : Glyph::Pause));
    // The cyan accent marks the rejoin action, and the grey accent marks sitting out.
    m_pill->setStyleSheet(pillStyle(look.sittingOut ? TableStyle::cyan() : QColor(0x9A, 0xA8, 0xAE)));
    // Narrow, the banner's text stands alone across the width; wide, it carries the "Rejoin" pill,
    // which then stands there instead of in the row: the bar offers one "Rejoin".
    const bool bannerRejoin = look.bannerShown && look.wide;
    m_pill->setVisible(look.pillShown && !bannerRejoin);
    m_banner->setVisible(look.bannerShown);
    m_bannerRejoin->setVisible(bannerRejoin);
    m_bannerText->setAlignment(look.wide ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    // An inline banner keeps the cap that setBannerInline gave it; only a banner in the column
    // takes the look's cap.
    if (!isBannerInline())
        m_banner->setMaximumWidth(look.wide ? 420 : QWIDGETSIZE_MAX);
    // Gives the banner container the same words as its text for assistive tools.
    m_banner->setAccessibleName(m_bannerText->text());
}

int SitOutBar::bannerHeightForWidth(int width, bool wide) const
{
    const QMargins margins = m_banner->layout()->contentsMargins();
    const int rejoin = wide ? m_bannerRejoin->sizeHint().height() : 0;
    // The taller of the wrapped text and, in the wide look, the "Rejoin", plus the top and bottom
    // margins: with 8 + 8 margins, a 40-pixel text beside a 32-pixel button gives 56.
    return std::max(bannerTextHeightForWidth(width, wide), rejoin) + margins.top() + margins.bottom();
}

int SitOutBar::bannerTextHeightForWidth(int width, bool wide) const
{
    // A hidden banner's layout leaves out its hidden "Rejoin": measured from its parts instead.
    const QMargins margins = m_banner->layout()->contentsMargins();
    const int spacing = m_banner->layout()->spacing();
    const int rejoin = wide ? m_bannerRejoin->sizeHint().width() + spacing : 0;
    // Example: a width of 300, margins of 14 and 10, a 90-pixel "Rejoin" and a spacing of 12 leave
    // 300 - 24 - 102 = 174 for the text. The floor of 1 keeps heightForWidth away from a zero or
    // negative width.
    const int textWidth = std::max(1, width - margins.left() - margins.right() - rejoin);
    return m_bannerText->heightForWidth(textWidth);
}

int SitOutBar::bannerWidthHint(bool wide) const
{
    const QMargins margins = m_banner->layout()->contentsMargins();
    const int rejoin = wide ? m_bannerRejoin->sizeHint().width() + m_banner->layout()->spacing() : 0;
    // The text's unwrapped size hint gives the width at which the message fits on one line.
    return m_bannerText->sizeHint().width() + margins.left() + margins.right() + rejoin;
}
