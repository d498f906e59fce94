#pragma once

#include <QLabel>
#include <QString>

// Plain text, a player's name most often, set in at most a given number of lines at whatever width
// the label's layout gives it: broken between words where it can and inside a word where it must,
// the last line cut with "…" when the text is longer still. It asks for its whole text on one line
// but takes any width, so that a long name never pushes the controls beside it away. The tooltip
// (while the text is cut) and the accessible name hold the whole text.
class FittedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FittedLabel(int maxLines = 1, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    // Whether the text is cut at the label's width.
    bool isCut() const { return m_cut; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesAt(int width) const;
    void refit();

    int m_maxLines;
    QString m_full;
    bool m_cut = false;
};
