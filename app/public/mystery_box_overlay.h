#pragma once

#include "platform/clock.h"
#include "public/mystery_box_phases.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// The mystery box over the window: a chest that pops in, shakes, opens and throws out coins, then
// the amount and a line for the kind. It closes by itself 1.6 s after its 3-second run, or at the
// first click or key; the first close wins. The barrier itself does not close it.
class MysteryBoxOverlay : public QWidget
{
    Q_OBJECT
public:
    // Opens over the window of `context`; null when there is no context. onClosed runs once.
    static MysteryBoxOverlay *open(QWidget *context, qint64 chips, const QString &kind, Clock &clock,
                                   std::function<void()> onClosed);
    // The overlay open over `context`'s window, if any.
    static MysteryBoxOverlay *openOver(const QWidget *context);

    static QString barrierLabel() { return QStringLiteral("Mystery box"); }
    static QString titleText() { return QStringLiteral("MYSTERY BOX!"); }
    static QString amountText(qint64 chips);
    static QString kindText(const QString &kind);
    static QString tapText() { return QStringLiteral("Tap to continue"); }

    qint64 chips() const { return m_chips; }
    QString kind() const { return m_kind; }
    // The controller's value, 0 to 1.
    double progress() const;
    MysteryBoxPhases::Phases phases() const { return MysteryBoxPhases::at(progress()); }
    // The overlay's own fade-in, 0 to 1.
    double fade() const;
    bool isDismissed() const { return m_dismissed; }
    void _dismiss();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MysteryBoxOverlay(QWidget *window, qint64 chips, const QString &kind, Clock &clock, std::function<void()> onClosed);
    void tick();
    void finishRun();
    void paintChest(QPainter &painter, const QRectF &box, const MysteryBoxPhases::Phases &phases) const;

    QPointer<QWidget> m_window;
    qint64 m_chips;
    QString m_kind;
    Clock &m_clock;
    std::function<void()> m_onClosed;
    qint64 m_startedAt = 0;
    bool m_ran = false;
    bool m_dismissed = false;
    std::unique_ptr<Timer> m_ticker;
    std::unique_ptr<Timer> m_end;
};

// Shows the overlay over `context`'s screen; onClosed (may be empty) runs when it has closed.
void showMysteryBoxOverlay(QWidget *context, qint64 chips, const QString &kind, std::function<void()> onClosed = {},
                           Clock *clock = nullptr);
