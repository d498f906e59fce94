#pragma once

#include <QLabel>
#include <QList>
#include <QString>

// One line of text with players' names in it, as the manager's pages show it ("Seat 3 • Ava",
// "Ava (Seat 1) borrowed from Bo (Seat 2): 70.0"). Each name keeps its own direction without moving
// the words and figures beside it, and when the line is wider than the label only the names are
// shortened, with "…"; words and figures always show whole. The tooltip carries the whole line and
// the accessible name the whole line as plain text.
class NameLineLabel : public QLabel
{
    Q_OBJECT
public:
    struct Part
    {
        QString text;
        bool isName = false;
    };
    static Part name(const QString &text) { return {text, true}; }
    static Part words(const QString &text) { return {text, false}; }

    explicit NameLineLabel(const QList<Part> &parts, QWidget *parent = nullptr);

    // The whole line, every name whole, without direction marks.
    QString fullText() const { return m_plain; }
    // Whether a name is shortened at the label's width.
    bool isElided() const { return m_elided; }

    // The whole line; the label's layout gives it the column's width, never less than the words and
    // figures with every name cut to "…".
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The line with every name cut to at most `nameWidth` pixels (whole names when negative).
    QString compose(int nameWidth) const;
    void refit();

    QList<Part> m_parts;
    QString m_plain;
    QString m_whole;
    bool m_elided = false;
};
