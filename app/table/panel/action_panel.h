#pragma once

#include "platform/clock.h"
#include "table/panel/action_figures.h"
#include "table/panel/game_action_controls.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BetSlider;
class BoardStrip;
class GameAction;
class GameActionState;
class GlassCard;
class HoleCardsView;
class InfoChip;
class QBoxLayout;
class QPainter;
class QPainterPath;
class QRegion;
class QHBoxLayout;
class QVBoxLayout;
class SheetBackdrop;
class SheetBody;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// What the action panel needs of the rest of the application: the table screen's composition hands it
// the engine's link. Without a link the panel sends nothing; notices default to the top notices.
struct ActionPanelServices
{
    // Sends one text frame; true when it went out on an open link.
    std::function<bool(const QString &frame)> sendData;
    // Whether the link is up.
    std::function<bool()> isConnected;
    // A top notice over the window of `context` for a number of seconds.
    std::function<void(QWidget *context, int seconds, const QString &text)> showNotice;
};

// The action panel: the sheet from which the local player acts on the own turn. It shows the
// countdown, the pot, the stack and the amount to call, the hole cards and the board (when cards are
// dealt in the application), a bet or raise sizer between the bet floor and the stack, and the
// check-or-call and fold buttons.
//
// The engine makes the model `GameAction` once per table; the table screen makes one panel over it
// and slides it in while it is the player's turn. The panel makes the model's state
// `GameActionState`, which attaches itself to the model's key, so the engine reaches it there
// (`startTurnTimer` at the start of each turn, `stopTurnTimer`, `refreshState`, the board setters).
// Check, call, bet and raise go to the model's `call` and `raise`; the fold message is sent from
// here, once per turn, before the fold goes to the model's `fold`. After the first action of a turn
// the buttons stay off until the next turn starts.
class ActionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ActionPanel(GameAction &model, ActionPanelServices services = {}, Clock &clock = Clock::instance(),
                         QWidget *parent = nullptr);
    ~ActionPanel() override;

    GameActionState &state() const { return *m_state; }
    GameActionControls &controls() const { return *m_controls; }
    // The figures as last drawn.
    const ActionFigures &figures() const { return m_figures; }

    // The panel's parts, for the table screen's focus handling and for tests.
    QPushButton *checkOrCallButton() const { return m_callButton; }
    QPushButton *foldButton() const { return m_foldButton; }
    QPushButton *betButton() const { return m_betButton; }
    BetSlider *betSlider() const { return m_slider; }
    QToolButton *holeCardsToggle() const { return m_holeToggle; }
    QLabel *playerNameLabel() const { return m_nameLabel; }
    QLabel *sizerTitle() const { return m_sizerTitle; }
    QLabel *amountLabel() const { return m_amountLabel; }
    QLabel *noticeLabel() const { return m_noticeLabel; }
    InfoChip *timerChip() const { return m_timerChip; }
    InfoChip *potChip() const { return m_potChip; }
    InfoChip *stackChip() const { return m_stackChip; }
    InfoChip *toCallChip() const { return m_toCallChip; }
    HoleCardsView *holeCardsView() const { return m_holeCards; }
    BoardStrip *boardStrip() const { return m_board; }
    QWidget *cardsSection() const { return m_cardsCard; }
    QWidget *sizerSection() const { return m_sizerCard; }
    QWidget *noticeSection() const { return m_noticeCard; }

    // Puts a control at the right end of the panel's header (the table screen's "See table"); it
    // comes last in the panel's keyboard run.
    void setHeaderTrailing(QWidget *control);
    // The panel's controls as Tab visits them, in reading order: the hole cards' toggle, the sizer,
    // the bet button, check or call, fold, and the header's control.
    QList<QWidget *> focusRun() const;
    // The panel stands on a blurred picture of what lies beneath it; the table screen says when that
    // has changed.
    void backdropChanged();
    const SheetBackdrop &backdrop() const { return *m_backdrop; }
    // Draws the sheet the panel's rows stand on, in the panel's coordinates: the backdrop, the tint,
    // the edge, the grabber and the countdown's line. It is opaque but at its two rounded top
    // corners.
    void paintSheet(QPainter &painter) const;
    // The pixels the sheet covers whole, in the panel's coordinates: all but those at and beyond the
    // edges of its rounded top corners.
    QRegion opaqueSheet() const;
    static constexpr int kSheetRadius = 22;

    QSize sizeHint() const override;

    // Fits the panel into `room` pixels of height and returns the height it takes: its natural
    // height when that fits; else the figures row gives way, then the board (the hole cards keep a
    // row of their own), and below that the middle rows scroll between the header and the buttons,
    // which always show whole.
    int fitToHeight(int room);
    // Whether the middle rows scroll now.
    bool middleScrolls() const;
    QWidget *figuresRow() const { return m_figuresRow; }
    QWidget *boardColumn() const { return m_boardColumn; }
    QScrollArea *middleScrollArea() const { return m_middleScroll; }
    // The least height the middle rows keep when the room is short.
    static constexpr int kLeastMiddleHeight = 60;

signals:
    // The rows' contents changed the height the panel takes in its room.
    void fittedHeightChanged();

public slots:
    // Draws the panel afresh from its model and state.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void build();
    void refreshCards();
    void pressCheckOrCall();
    void pressBetOrRaise();
    void pressFold();
    void toggleHoleCards();
    void afterPress(GameActionControls::Outcome outcome, bool isFold);
    // Shows the rows that fit the room and sizes the middle; the height the panel then takes.
    int applyFit();
    void refit();
    // The cards section's height, with the board beside the hole cards or given way.
    int cardsHeight(bool compact) const;
    // The sheet's picture changed (its backdrop was drawn again): every part of it is drawn again.
    void sheetChanged();
    // The sheet's outline, in the panel's coordinates.
    QPainterPath sheetPath() const;

    ActionPanelServices m_services;
    std::unique_ptr<GameActionState> m_state;
    std::unique_ptr<GameActionControls> m_controls;
    ActionFigures m_figures;

    SheetBackdrop *m_backdrop = nullptr;
    // The opaque part of the sheet (opaqueSheet()), drawn under the rows by a widget of its own: the
    // window then knows that nothing beneath it shows, and a change beneath the panel (a seat's
    // video) repaints neither the panel nor anything on it. The panel draws the rest, the edges of
    // the rounded corners.
    SheetBody *m_sheetBody = nullptr;
    // The countdown's share its line was last drawn with; -1 while no countdown runs.
    double m_lineShare = -1;
    QVBoxLayout *m_rootLayout = nullptr;
    QWidget *m_middle = nullptr;
    QScrollArea *m_middleScroll = nullptr;
    QWidget *m_figuresRow = nullptr;
    QLabel *m_cardsCaption = nullptr;
    QBoxLayout *m_holeRow = nullptr;
    QWidget *m_boardColumn = nullptr;
    int m_room = -1;
    int m_fittedHeight = -1;
    QHBoxLayout *m_headerRow = nullptr;
    QLabel *m_nameLabel = nullptr;
    InfoChip *m_timerChip = nullptr;
    InfoChip *m_potChip = nullptr;
    InfoChip *m_stackChip = nullptr;
    InfoChip *m_toCallChip = nullptr;
    QWidget *m_cardsCard = nullptr;
    HoleCardsView *m_holeCards = nullptr;
    QToolButton *m_holeToggle = nullptr;
    BoardStrip *m_board = nullptr;
    QScrollArea *m_boardScroll = nullptr;
    QWidget *m_sizerCard = nullptr;
    QLabel *m_sizerTitle = nullptr;
    QLabel *m_amountLabel = nullptr;
    BetSlider *m_slider = nullptr;
    QPushButton *m_betButton = nullptr;
    QWidget *m_noticeCard = nullptr;
    QLabel *m_noticeLabel = nullptr;
    QPushButton *m_callButton = nullptr;
    QPushButton *m_foldButton = nullptr;
    QPointer<QWidget> m_headerTrailing;
};
