/*
 * Builds the shared look of the social views from fixed colours, plain-text labels and three
 * button styles set as Qt style sheets. Each button style first runs prepare, which sets the
 * accessible name, cursor, font and a 44-pixel minimum height, and then sets its sheet. rgba turns
 * a colour and a 0-to-1 opacity into the sheet's rgba() form.
 */
#include "public/social_style.h"

#include "ui/lobby/lobby_style.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace SocialStyle {

QColor sheetColor()
{
    return QColor::fromRgba(0xFF0A1628);
}

QColor pageColor()
{
    return LobbyStyle::pageColor();
}

QColor dangerColor()
{
    return QColor::fromRgba(0xFFFF6B6B);
}

QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // With plain text, any markup in a service's text is shown as it is rather than laid out as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *l = label(text, LobbyStyle::font(16, 700), LobbyStyle::headingColor(), parent);
    l->setAccessibleName(text);
    return l;
}

namespace {

void prepare(QPushButton *button)
{
    // The accessible name is copied from the text the button has at this point, so set the text
    // before styling; a later setText does not update it.
    button->setAccessibleName(button->text());
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(LobbyStyle::font(15, 600));
    button->setMinimumHeight(44);
}

QString rgba(const QColor &c, double alpha)
{
    // Alpha is truncated to an int on 0 to 255: 0.7 gives 178, 0.1 gives 25, and 0.35 gives 89.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(int(alpha * 255));
}

} // namespace

void stylePrimary(QPushButton *button)
{
    prepare(button);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #00C8E0; color: #04121F; border: none;"
                                         " border-radius: 12px; padding: 0 18px; }"
                                         "QPushButton:hover { background: #2CE3F5; }"
                                         "QPushButton:focus { border: 2px solid #E8C872; }"
                                         "QPushButton:disabled { background: rgba(0, 200, 224, 70);"
                                         " color: rgba(4, 18, 31, 150); }"));
}

void styleOutlined(QPushButton *button, const QColor &colour)
{
    prepare(button);
    // One arg call fills every place. %1 is the colour itself for the text, %2 the border at 0.7,
    // %3 the hover fill at 0.1, and %4 at 0.35 is used for both the disabled text and the border,
    // with both occurrences replaced.
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                         " border-radius: 12px; padding: 0 18px; }"
                                         "QPushButton:hover { background: %3; }"
                                         "QPushButton:focus { border: 2px solid #E8C872; }"
                                         "QPushButton:disabled { color: %4; border-color: %4; }")
                              .arg(colour.name(), rgba(colour, 0.7), rgba(colour, 0.1), rgba(colour, 0.35)));
}

void styleText(QPushButton *button, const QColor &colour)
{
    prepare(button);
    // This runs after prepare, so text buttons end with a 36-pixel minimum instead of 44.
    button->setMinimumHeight(36);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                         " border-radius: 8px; padding: 0 12px; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:focus { border: 1px solid %1; }"
                                         "QPushButton:disabled { color: %3; }")
                              .arg(colour.name(), rgba(colour, 0.12), rgba(colour, 0.35)));
}

void styleScroll(QScrollArea *scroll)
{
    scroll->setFrameShape(QFrame::NoFrame);
    // The contents follow the area's width and the horizontal bar is off, so wide content is
    // fitted to the width rather than scrolled sideways. The viewport paints no background of its
    // own, so whatever lies behind shows through.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"
                                         "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                                         "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70);"
                                         " border-radius: 2px; min-height: 40px; }"
                                         "QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 120); }"
                                         "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                         "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {"
                                         " background: transparent; }"));
}

} // namespace SocialStyle
