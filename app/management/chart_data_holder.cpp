/*
 * Keeps one row per exact player name in first-stored order; all three operations match names by
 * exact comparison, so names differing only in case or spacing are separate rows.
 */
#include "management/chart_data_holder.h"

#include <algorithm>

void ChartDataHolder::addChartData(const QString &playerName, int chips, int totalBuyIns)
{
    // The row is built first so both the replace and the append branch move in the same value.
    ChartSampleData next{playerName, chips, totalBuyIns};
    const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                 [&](const ChartSampleData &r) { return r.playerName == playerName; });
    // Replacing in place keeps the original position: storing A, B, then A again leaves the order
    // A, B.
    if (it == m_rows.end())
        m_rows.append(std::move(next));
    else
        *it = std::move(next);
}

void ChartDataHolder::removeChartData(const QString &playerName)
{
    // Removes every row of that name; an absent name leaves the list unchanged.
    m_rows.removeIf([&](const ChartSampleData &r) { return r.playerName == playerName; });
}

const ChartSampleData *ChartDataHolder::row(const QString &playerName) const
{
    const auto it = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                 [&](const ChartSampleData &r) { return r.playerName == playerName; });
    // The pointer points into the list, so it is only good until the next add or remove.
    return it == m_rows.cend() ? nullptr : &*it;
}
