#pragma once

#include <QList>
#include <QString>

// One row of the results chart: a player's stack and the chips the player bought in, in whole chips.
struct ChartSampleData
{
    QString playerName;
    int chips = 0;
    int totalBuyIns = 0;

    bool operator==(const ChartSampleData &) const = default;
};

// The chart rows of one table, one per player name, in the order the names were first stored. A
// name stored again keeps its place and takes the new figures; two players of the same name share
// one row. A plain value: a copy does not follow later changes of the original.
class ChartDataHolder
{
public:
    // Stores the row of a name, replacing an earlier row of that name.
    void addChartData(const QString &playerName, int chips, int totalBuyIns);
    // Removes the row of a name; a name without a row is ignored.
    void removeChartData(const QString &playerName);
    // The rows in their order, as a new list.
    QList<ChartSampleData> getChartDataList() const { return m_rows; }
    // The row of a name, or nullptr.
    const ChartSampleData *row(const QString &playerName) const;
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

private:
    QList<ChartSampleData> m_rows;
};
