/*
 * Puts outside text on Qt widgets literally: "&" is doubled where a widget would read it as a
 * mnemonic, and a tooltip Qt might take for rich text is turned into escaped HTML, with the plain
 * text kept as the accessible name or description.
 */
#include "ui/literal_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>

namespace LiteralText {

QString buttonText(const QString &text)
{
    QString doubled = text;
    // "A&B" becomes "A&&B", which the widget shows as "A&B".
    doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return doubled;
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(label->buddy() ? buttonText(text) : text);
}

void setButtonText(QAbstractButton *button, const QString &text)
{
    button->setText(buttonText(text));
    button->setAccessibleName(text);
}

QString toolTip(const QString &text)
{
    // Text that cannot pass for rich text comes back unchanged, so setToolTip then sets no
    // accessible description.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void setToolTip(QWidget *widget, const QString &text)
{
    const QString tip = toolTip(text);
    widget->setToolTip(tip);
    if (tip != text)
        widget->setAccessibleDescription(text);
}

} // namespace LiteralText
