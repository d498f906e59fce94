#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

// The gifts a player received: one small column per gift kind, all five in catalogue order, each
// with the gift's picture, a count badge on its top right corner and the gift's label; the
// columns wrap onto further rows where the width runs out.
class ReceivedGiftsStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ReceivedGiftsStrip(const QMap<QString, qint64> &giftCounts, QWidget *parent = nullptr);

    void setCounts(const QMap<QString, qint64> &giftCounts);
    // The counts shown, in catalogue order (a key the map lacks shows 0).
    QList<qint64> shownCounts() const;
    // The column of the gift kind at `index` in the catalogue.
    QWidget *column(int index) const;

    static constexpr int kGap = 10;

private:
    QList<QWidget *> m_columns;
};
