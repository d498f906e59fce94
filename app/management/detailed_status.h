#pragma once

#include "management/game_status.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class BarDefault;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace ResultsPage {
class ExpandableListSection;
class StatTile;
} // namespace ResultsPage

// The results page of a table: a read-only snapshot of the game's settings and money figures, the
// chip-stack chart, the current ranking and the details of individual buy-ins, rebuys and add-ons and
// borrowed money, over the lobby background. The app bar's back arrow (or Escape) closes it and its
// "Download" button saves the game report. The body is at most 1100 pixels wide; from a body width of
// 980 it stands in two columns, below that in one.
class DetailedStatus : public QWidget
{
    Q_OBJECT
public:
    explicit DetailedStatus(GameStatus status, QWidget *parent = nullptr);
    ~DetailedStatus() override;

    // Opens the page over `context`: pushed on the page stack that holds it, or, without one, laid
    // over the context's whole window. Gives the page.
    static DetailedStatus *open(QWidget *context, const GameStatus &status);

    static constexpr int kTwoColumnWidth = 980;
    static constexpr int kMaxBodyWidth = 1100;
    static constexpr int kColumnGap = 14;
    static constexpr int kBodyPadding = 16;
    static constexpr int kWideTileWidth = 300;

    const GameStatus &status() const { return m_status; }
    // "Felthaven": the page's title, shown in the app bar.
    static QString title();

    // Saves the game report of the page's figures (the "Download" button).
    QCoro::Task<> generateAndDownloadPDF();

    // The header's time text: local date, a blank and the time with milliseconds.
    static QString timeText(qint64 epochMs);

    // The width available to the body: the scroll view's width less the padding, at most 1100.
    int bodyWidth() const;
    bool isTwoColumn() const { return m_twoColumns; }

    QToolButton *backButton() const { return m_back; }
    QPushButton *downloadButton() const { return m_download; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *timeLabel() const { return m_time; }
    // The game code in amber, or null without a game code.
    QLabel *gameCodeLabel() const { return m_gameCode; }
    // The chip-stack chart; null when the chart cannot be shown.
    BarDefault *chart() const;
    QTableWidget *rankingsTable() const { return m_rankings; }
    QScrollArea *scrollArea() const { return m_scroll; }
    const QList<ResultsPage::StatTile *> &tiles() const { return m_tiles; }
    // "Individual buy-ins", "Rebuys & add-ons" and "Borrowed money", in this order.
    const QList<ResultsPage::ExpandableListSection *> &detailSections() const { return m_sections; }
    // The five cards in reading order: header, "Summary", "Chips over time", "Current rankings", "Details".
    const QList<QWidget *> &cards() const { return m_cards; }

signals:
    // The page was closed by its back arrow or Escape.
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildAppBar();
    QWidget *buildHeaderCard();
    QWidget *buildSummaryCard();
    QWidget *buildChartCard();
    QWidget *buildRankingsCard();
    QWidget *buildDetailsCard();
    void relayout();
    void back();

    GameStatus m_status;
    QToolButton *m_back = nullptr;
    QPushButton *m_download = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_gameCode = nullptr;
    QWidget *m_chart = nullptr; // the BarDefault
    QTableWidget *m_rankings = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
    QWidget *m_tileArea = nullptr;
    QList<ResultsPage::StatTile *> m_tiles;
    QList<ResultsPage::ExpandableListSection *> m_sections;
    QList<QWidget *> m_cards;
    bool m_twoColumns = false;
    bool m_laidOut = false;
    bool m_closed = false;
};
