#pragma once

#include <QFrame>
#include <QLayout>
#include <QList>
#include <QString>

class QLabel;
class QToolButton;
class QVBoxLayout;

// The building blocks of the results page.
namespace ResultsPage {

// Lays its items out left to right in rows, wrapping onto a new row when the next one does not fit,
// with 12 pixels between items and rows.
class TileFlowLayout : public QLayout
{
public:
    explicit TileFlowLayout(QWidget *parent = nullptr);
    ~TileFlowLayout() override;

    static constexpr int kSpacing = 12;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
};

// A small label over a bold value ("Chips pool" over "1235").
class StatTile : public QFrame
{
    Q_OBJECT
public:
    StatTile(const QString &label, const QString &value, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QString value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_value;
};

// A rounded card with a title over its content.
class SectionCard : public QFrame
{
    Q_OBJECT
public:
    SectionCard(const QString &title, QWidget *content, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QWidget *m_content;
};

// A section of the "Details" card that unfolds and folds on a tap (or Space on its header), folded at
// first. Without entries it shows its empty text.
class ExpandableListSection : public QWidget
{
    Q_OBJECT
public:
    ExpandableListSection(const QString &title, const QList<QWidget *> &entries, const QString &emptyText,
                          QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QToolButton *header() const { return m_header; }
    bool isExpanded() const;
    void setExpanded(bool expanded);
    // The texts the section shows when unfolded, line by line.
    QStringList shownTexts() const;

private:
    QString m_title;
    QToolButton *m_header = nullptr;
    QWidget *m_body = nullptr;
};

// A label that always shows its text as plain text.
QLabel *plainLabel(const QString &text, int pixelSize, bool bold, QColor colour, QWidget *parent = nullptr);
// Gives a label the page's text look: its size in pixels, bold or not, its colour.
void styleLabel(QLabel *label, int pixelSize, bool bold, QColor colour);
// A thin line between entries.
QFrame *divider(QWidget *parent = nullptr);

// The leaderboard glyph of the header card: three podium steps.
class LeaderboardIcon : public QWidget
{
    Q_OBJECT
public:
    explicit LeaderboardIcon(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ResultsPage
