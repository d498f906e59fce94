#pragma once

#include "table/seat_painter.h"
#include "table/seat_port.h"
#include "table/seats.h"
#include "table/turn_countdown.h"
#include "ui/paint_cache.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVariantAnimation;
class SeatFaceView;

// The view of one seat: it runs the seat's 30 s turn countdown, lets this device's player take an
// empty private seat and leave the own seat, and opens the seat's player settings. It attaches itself
// to the seat's key, through which the engine calls the SeatPort operations, and redraws when the
// model or one of the shared seat values changes. The drawing is SeatPainter's, from what paintInput()
// gathers; screen readers reach the seat through SeatAccessible.
class SeatState : public QWidget, public SeatPort
{
    Q_OBJECT
public:
    explicit SeatState(Seats &seat, QWidget *parent = nullptr);
    ~SeatState() override;

    Seats *seat() const { return m_seat; }
    // The action label the view draws (re-read from the model only by refreshState).
    const QString &action() const { return m_action; }
    bool countdownPaused() const { return m_countdownPaused; }
    bool takeSeatPending() const { return m_takeSeatPending; }
    // The share of the turn bar that is filled, 0 .. 1.
    double turnBarFraction() const { return m_countdown.fractionLeft(); }
    // Whether the turn bar is drawn: the seat's turn, not folded.
    bool turnBarShown() const;

    // SeatPort.
    void refreshState() override;
    // How often the engine has refreshed this view.
    int refreshCount() const { return m_refreshes; }
    void resetTimer() override;
    void pauseTimer() override;
    void removeTimer() override;
    void sitout(bool sittingOut) override;
    void resetAll(bool lock, bool wasMine) override;
    void setIDontHaveASeat() override;
    void thisDeviceSitAlready(bool seated) override;
    void setShowdownCards(const QStringList &cards) override;
    QCoro::Task<> navigateAndDisplaySelection() override;
    bool countdownRunning() const override { return m_countdown.running(); }
    int secondsLeft() const override { return m_countdown.secondsLeft(); }
    double buyInChips() override;

    // The seat's controls, as a press on them runs them. A seat is taken with Return or Space,
    // left with Delete or Backspace, and opens its player's profile with Return or Space.
    void pressTakeSeat();
    void pressLeaveSeat();
    void pressProfile();
    // Whether the own seat's leave "X" and the player's profile can be reached now.
    bool canLeaveSeat() const;
    bool canOpenProfile() const;

    // What a screen reader hears for this seat.
    QString accessibleText() const;
    // What the seat draws now: the model, the shared seat values and the view's own state.
    SeatPainter::Input paintInput() const;

    // The seat scale for a screen of the given width: 1.0 from 850 wide, else 1.06 at public and
    // 1.1 at private tables, times the six-seat HUD scale.
    static double occupiedSeatScale(double screenWidth, bool isPublic);
    // A layout that draws its seats larger (the wide table's 1.12) says so here; a seat is never
    // drawn smaller than its seat scale.
    void setLayoutScale(double scale);
    double layoutScale() const { return m_layoutScale; }
    // Where the table has no room for its seats at their scale, it draws them smaller: `fit`
    // (above 0, at most 1) times that scale. Their texts keep their least size.
    void setFitScale(double fit);
    // Whether the seat is growing or shrinking to a new size (a private table's seats do so when the
    // window crosses into or out of the wide layout).
    bool isChangingScale() const;
    double fitScale() const { return m_fitScale; }
    // What the seat would draw, and the size of its card, were it drawn at `fit` times its scale.
    SeatPainter::Input paintInputAt(double fit) const;
    QSizeF cardSizeAt(double fit) const;
    // How the table places the seat.
    enum class Placement {
        // As the hand's winner shows it, with an action, its cards and the badge, on its turn and
        // sitting out.
        largest,
        // The same but for "sitting out": where the window cannot hold the seats at their largest,
        // a seat that sits out grows on the middle it has, as a seat at a showdown would.
        inPlay,
        // By what it shows now: where the window cannot hold the seats in play either.
        asShown,
    };
    // The same for the seat as the table places it, whatever it shows now (but for the last
    // placement), at the size it comes to rest at as it grows or shrinks with the window. A seat's
    // place thus depends on the window and on which seats are held alone; placed by what it shows,
    // these say the same as paintInputAt() and cardSizeAt().
    SeatPainter::Input largestInputAt(double fit) const;
    QSizeF largestCardSizeAt(double fit) const;
    void setPlacement(Placement placement) { m_placement = placement; }
    Placement placement() const { return m_placement; }
    // Whether the seat keeps its place whatever it shows.
    bool placedAtLargest() const { return m_placement != Placement::asShown; }
    // Lowers the hand winner's badge from the card's top edge by `pixels`, where the layout finds
    // another card over it.
    void setBadgeDrop(double pixels);

    // Where the seat's card lies in the view (the take-seat box of an empty seat; empty when the
    // seat draws nothing), and the view's geometry that puts the card at `card` in its parent.
    QRectF cardRect() const;
    QSizeF cardSize() const;
    QRect geometryForCard(const QRectF &card) const;
    // Whether the seat draws anything now.
    bool drawsSomething() const;
    // Pulses and pop-ins run on real time; pictures and benchmarks switch them off to draw the
    // settled look.
    static void setAnimationsEnabled(bool enabled);

    // The live picture over the camera tile at face tables, when the application makes one.
    SeatFaceView *faceTile() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // What the seat draws has changed: the model, the countdown or an animation moved.
    void drawingChanged();
    // The seat's scale changed (its size with it): the table places it anew.
    void scaleChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using Target = SeatPainter::Target;

    void onModelChanged();
    void redraw();
    // What the seat draws has changed: repaint, and say so.
    void redrawn();
    void notice(int seconds, const QString &text);
    void updateScale(bool animate);
    void syncAnimations();
    double pulsePhase() const;
    double popInProgress() const;
    Target targetAt(const QPointF &widgetPos) const;
    // The neighbouring seat whose card lies under `pos` (this view's coordinates) where this view
    // only draws its glow.
    SeatState *seatBeneath(const QPointF &pos) const;
    // Hands the mouse event to `beneath` at the same place on the table.
    void forwardTo(SeatState *beneath, const QMouseEvent *event) const;
    // Makes, places or removes the live picture over the camera tile.
    void syncFaceTile();

    QPointer<Seats> m_seat;
    ViewKeyAttachment<SeatPort> m_attachment;
    TurnCountdown m_countdown;
    QString m_action;
    int m_refreshes = 0;
    bool m_takeSeatPending = false;
    bool m_countdownPaused = false;
    std::optional<double> m_buyInChipsCopy;
    Target m_pressed = Target::None;
    QPointer<SeatState> m_pressForwarded;
    // The last drawing, reused while what it shows is unchanged.
    SeatPainter::Input m_drawnInput;
    // The last drawing was made while the seat grew or shrank (its pictures stretched).
    bool m_drawnMoving = false;
    PaintCache m_drawn;
    Target m_hovered = Target::None;
    bool m_keyboardFocus = false;
    double m_scale = 1.0;
    // Where m_scale comes to rest while it grows or shrinks with the window.
    double m_restingScale = 1.0;
    double m_layoutScale = 1.0;
    Placement m_placement = Placement::largest;
    double m_fitScale = 1.0;
    double m_badgeDrop = 0; // drawing units
    QVariantAnimation *m_scaleAnimation = nullptr;
    QVariantAnimation *m_pulse = nullptr;
    QVariantAnimation *m_popIn = nullptr;
    QString m_lastAccessibleText;
    bool m_wasHandWinner = false;
    QPointer<SeatFaceView> m_faceTile;
};
