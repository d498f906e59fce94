#pragma once

#include <QLabel>
#include <QWidget>

// The two text blocks of the privacy policy and the account-deletion page.
namespace LegalPage {

// A wrapped label whose height always follows its width: it asks for no fixed minimum height, so a
// layout gives it exactly the height its text needs.
class WrappedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;
};

// A paragraph in white with a generous line height.
class Body : public WrappedLabel
{
    Q_OBJECT
public:
    explicit Body(const QString &text, QWidget *parent = nullptr);

    QString plainText() const { return m_text; }

private:
    QString m_text;
};

// Some space, the heading in the headings colour, and the text below it as a Body.
class Section : public QWidget
{
    Q_OBJECT
public:
    Section(const QString &heading, const QString &body, QWidget *parent = nullptr);

    QString heading() const;
    Body *body() const { return m_body; }

private:
    QLabel *m_heading = nullptr;
    Body *m_body = nullptr;
};

// Shows our own `text` in `label`, wrapped, with a proportional line height (1.0 is single
// spacing). The text is escaped, so it shows exactly as written.
void setSpacedText(QLabel *label, const QString &text, double lineHeight);
// A label with `text` in `font` and `colour`, set with setSpacedText.
QLabel *spacedLabel(const QString &text, const QFont &font, const QColor &colour, double lineHeight,
                    QWidget *parent = nullptr);

} // namespace LegalPage
