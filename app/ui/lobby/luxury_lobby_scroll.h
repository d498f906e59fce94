#pragma once

#include <QScrollArea>

class CentredColumn;
class LuxuryLobbyPanel;
class QScrollBar;

namespace LuxuryLobbyDetail {

// The scaffold's scroll area: a vertical scroll view whose panel sits at the top centre, no wider
// than the maximum width, with 24 pixels of room at the sides (plus the scrollbar's thickness on
// the right), 32 above and 72 below. Its scrollbar floats over the right edge, always shows its
// thumb while there is something to scroll, and can be dragged; a prominent one is 14 pixels thick,
// brighter and shows its track, a plain one is 10 pixels thick without a track. The thumb is at
// least 64 pixels long.
class LuxuryLobbyScroll : public QScrollArea
{
    Q_OBJECT
public:
    LuxuryLobbyScroll(int maxWidth, LuxuryLobbyPanel *panel, bool prominentScrollbar, QWidget *parent = nullptr);

    LuxuryLobbyPanel *panel() const { return m_panel; }
    int maxWidth() const { return m_maxWidth; }
    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);
    // The scrollbar the user sees and drags.
    QScrollBar *thumbBar() const { return m_bar; }
    int scrollbarThickness() const { return m_prominent ? 14 : 10; }

    static constexpr int kSideRoom = 24;
    static constexpr int kTopRoom = 32;
    static constexpr int kBottomRoom = 72;
    static constexpr int kMinThumb = 64;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyMargins();
    void applyBarStyle();
    void placeBar();
    void syncBar();

    int m_maxWidth;
    LuxuryLobbyPanel *m_panel;
    bool m_prominent;
    CentredColumn *m_content = nullptr;
    QScrollBar *m_bar = nullptr;
};

} // namespace LuxuryLobbyDetail
