#pragma once

#include <QHash>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;

// The private table's bottom bar: the sit-out pill ("Sit out", or "Rejoin" while the player sits
// out) and, above it while the own seat sits out, the banner "You are sitting out. Rejoin when
// you're ready." On a wide screen the banner carries the "Rejoin" pill, and the row's pill gives
// way to it meanwhile: one "Rejoin" at a time. The bar only shows what it is told; the taps go to
// the table screen.
class SitOutBar : public QWidget
{
    Q_OBJECT
public:
    explicit SitOutBar(QWidget *parent = nullptr);

    struct Look
    {
        bool pillShown = false;   // a private table with a game code
        bool sittingOut = false;  // this device's player sits out
        bool bannerShown = false; // sitting out at an own seat in a game
        bool wide = false;        // the wide-screen layout: the banner carries the "Rejoin"
    };
    void setLook(const Look &look);
    const Look &look() const { return m_look; }

    QPushButton *pill() const { return m_pill; }
    QPushButton *bannerRejoin() const { return m_bannerRejoin; }
    QLabel *bannerText() const { return m_bannerText; }
    // Puts a control at the end of the pill's row, after the flexible space (the table screen's
    // hole cards and "Menu").
    void addTrailing(QWidget *control);
    // Moves a trailing control to a row of its own above the pill's row (at its right end), or
    // back: where the row is too narrow for all of them.
    void setOnOwnRow(QWidget *control, bool ownRow);
    bool isOnOwnRow(const QWidget *control) const;
    // Puts the banner in the pill's row, after the pill, at most `width` wide (its text wraps), or
    // back above the row: where the table has no height to spare for a row of its own.
    void setBannerInline(bool inRow, int width = 420);
    bool isBannerInline() const;
    QWidget *banner() const { return m_banner; }
    // The banner's height at `width`, as it shows for a player sitting out (wide: with its
    // "Rejoin"), whether it shows now or not.
    int bannerHeightForWidth(int width, bool wide) const;
    // The height of the banner's text alone, the same way.
    int bannerTextHeightForWidth(int width, bool wide) const;
    // The banner's width on one line, the same way.
    int bannerWidthHint(bool wide) const;

signals:
    // The sit-out pill was tapped (it says "Sit out" or "Rejoin").
    void sitOutTapped();
    // The banner's "Rejoin" was tapped.
    void rejoinTapped();

private:
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QPushButton *m_bannerRejoin = nullptr;
    QPushButton *m_pill = nullptr;
    QHBoxLayout *m_row = nullptr;
    QHBoxLayout *m_upperRow = nullptr;
    QVBoxLayout *m_column = nullptr;
    QHash<const QWidget *, int> m_rowIndex;
    Look m_look;
    bool m_lookSet = false;
};
