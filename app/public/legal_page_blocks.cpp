/*
 * Provides the building blocks of legal pages. setSpacedText uses escaped rich text only to get a
 * line height. WrappedLabel keeps wrapped labels from claiming a minimum height. Body and Section
 * put a heading over such a body in the lobby fonts and colours.
 */
#include "legal_page_blocks.h"

#include "ui/lobby/lobby_style.h"

#include <QVBoxLayout>

namespace LegalPage {

void setSpacedText(QLabel *label, const QString &text, double lineHeight)
{
    // Rich text only for the line height; the text itself is escaped.
    QString html = text.toHtmlEscaped();
    // Escaping comes first, so "<" in the text stays literal while "\n" becomes a line break.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    label->setTextFormat(Qt::RichText);
    // For example, a lineHeight of 1.5 gives "line-height:150%".
    label->setText(QStringLiteral("<div style=\"line-height:%1%;\">%2</div>").arg(qRound(lineHeight * 100)).arg(html));
    // The plain text is used as the accessible name, so it carries none of the markup.
    label->setAccessibleName(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // heightForWidth lets the layout size the wrapped label to its width.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

QSize WrappedLabel::minimumSizeHint() const
{
    // Keeps QLabel's minimum width but reports no minimum height.
    return QSize(QLabel::minimumSizeHint().width(), 0);
}

QLabel *spacedLabel(const QString &text, const QFont &font, const QColor &colour, double lineHeight, QWidget *parent)
{
    auto *label = new WrappedLabel(parent);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    // Both colour roles are set, so the colour holds whichever role draws the rich text.
    pal.setColor(QPalette::Text, colour);
    label->setPalette(pal);
    setSpacedText(label, text, lineHeight);
    return label;
}

Body::Body(const QString &text, QWidget *parent)
    : WrappedLabel(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("LegalBody"));
    setFont(LobbyStyle::font(15, 400));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);
    setSpacedText(this, text, 1.5);
}

Section::Section(const QString &heading, const QString &body, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LegalSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(8);
    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("LegalHeading"));
    // Plain text, so markup characters in a heading show as written.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_heading->setFont(LobbyStyle::font(18, 700));
    QPalette pal = m_heading->palette();
    pal.setColor(QPalette::WindowText, LobbyStyle::headingColor());
    m_heading->setPalette(pal);
    m_heading->setAccessibleName(heading);
    column->addWidget(m_heading);
    m_body = new Body(body, this);
    column->addWidget(m_body);
}

QString Section::heading() const
{
    // Returns the label's text, which is the heading given to the constructor.
    return m_heading->text();
}

} // namespace LegalPage
