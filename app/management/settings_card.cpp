/*
 * Builds the settings pages' card: a heading in a header row, a muted subtitle under it and an
 * empty body layout below, inside a painted rounded frame whose fill depends on the wide flag. A
 * caller may swap the heading for its own label. That label takes over the heading's font and
 * palette, and its accessible name if it has none. heading() reads the accessible name before the
 * text.
 */
#include "settings_card.h"

#include "settings_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SettingsCard::SettingsCard(const QString &heading, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsCard"));
    m_heading = new QLabel(heading, this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_heading->setFont(SettingsStyle::font(17, 700));
    QPalette pal = m_heading->palette();
    pal.setColor(QPalette::WindowText, SettingsStyle::heading());
    m_heading->setPalette(pal);
    m_heading->setAccessibleName(heading);

    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setFont(SettingsStyle::font(13));
    // The heading's palette is reused, so the only difference between the two labels' palettes is
    // the WindowText colour.
    pal.setColor(QPalette::WindowText, SettingsStyle::mutedText());
    m_subtitle->setPalette(pal);

    m_headerRow = new QHBoxLayout;
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerRow->setSpacing(10);
    m_headerRow->addWidget(m_heading, 1);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 6, 0, 0);
    m_body->setSpacing(10);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(4);
    column->addLayout(m_headerRow);
    column->addWidget(m_subtitle);
    column->addLayout(m_body);
}

void SettingsCard::setHeadingLabel(QLabel *label)
{
    label->setFont(m_heading->font());
    label->setPalette(m_heading->palette());
    if (label->accessibleName().isEmpty())
        label->setAccessibleName(m_heading->accessibleName());
    // replaceWidget returns the layout item that held the old heading, and that item is deleted
    // here. The old label is deleted next, since the layout item never owned it, and label takes
    // its place.
    delete m_headerRow->replaceWidget(m_heading, label);
    delete m_heading;
    m_heading = label;
}

QString SettingsCard::heading() const
{
    return m_heading->accessibleName().isEmpty() ? m_heading->text() : m_heading->accessibleName();
}

QString SettingsCard::subtitle() const
{
    return m_subtitle->text();
}

void SettingsCard::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

void SettingsCard::setWide(bool wide)
{
    // The same value causes no repaint.
    if (wide == m_wide)
        return;
    m_wide = wide;
    update();
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel antialiased border inside the widget. The corner
    // radius is 16.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(SettingsStyle::cardBorder(), 1.0));
    // The fill depends on m_wide, which is why setWide repaints when the value changes.
    p.setBrush(SettingsStyle::cardFill(m_wide));
    p.drawRoundedRect(card, 16, 16);
}
