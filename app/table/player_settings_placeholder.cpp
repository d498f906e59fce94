/*
 * Builds a read-only settings page for one seat and shows it on the nearest NavigationStack above
 * a given widget. The page shows the seat line, the player's name when there is one, the stack and
 * the buy-in. Its Back button emits backRequested, which pops the page only while it is still on
 * top. openPlayerSettingsPlaceholder pushes the page and waits on a separate SignalWaiter until
 * the page object is destroyed. It then completes with no result.
 */
#include "player_settings_placeholder.h"

#include "platform/async.h"
#include "table/table_style.h"
#include "table/table_text.h"
#include "ui/navigation_stack.h"

#include <QCoroSignal>
#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PlayerSettingsPlaceholder::PlayerSettingsPlaceholder(const PlayerSettingsRequest &request, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("playerSettingsPlaceholder"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TableStyle::navy());
    pal.setColor(QPalette::WindowText, TableStyle::nameText());
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    auto *title = new QLabel(QStringLiteral("Player settings"), this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);

    // When tableName yields an empty name, the label shows the seat line alone.
    const QString name = TableText::tableName(request.playerName);
    // An empty seatLabel falls back to the number, e.g. seatNr 3 gives "Seat 3".
    const QString seatLine =
        request.seatLabel.isEmpty() ? QStringLiteral("Seat %1").arg(request.seatNr) : request.seatLabel;
    auto *who = new QLabel(name.isEmpty() ? seatLine : seatLine + QStringLiteral(" · ") + name, this);
    who->setTextFormat(Qt::PlainText); // names come from other players
    layout->addWidget(who);

    auto *figures = new QLabel(QStringLiteral("Stack %1 chips · Buy-in %2 chips")
                                   .arg(TableText::wholeChips(request.stack))
                                   .arg(request.initialBuyIn),
                               this);
    figures->setTextFormat(Qt::PlainText);
    layout->addWidget(figures);

    auto *note = new QLabel(QStringLiteral("Buy-in, rebuys and borrowing can't be changed here yet."), this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);

    auto *back = new QPushButton(QStringLiteral("Back"), this);
    back->setAccessibleName(QStringLiteral("Back"));
    layout->addWidget(back, 0, Qt::AlignLeft);
    connect(back, &QPushButton::clicked, this, &PlayerSettingsPlaceholder::backRequested);
}

QCoro::Task<std::optional<BoxedReturns>> openPlayerSettingsPlaceholder(QWidget *context, PlayerSettingsRequest request)
{
    NavigationStack *stack = nullptr;
    // Walks up from context through its parent widgets, and context itself may be the stack. A
    // null context finds no stack.
    for (QWidget *w = context; w && !stack; w = w->parentWidget())
        stack = qobject_cast<NavigationStack *>(w);
    if (!stack) {
        qDebug() << "player settings: no page stack to open them on";
        co_return std::nullopt;
    }
    // The Back handler holds a QPointer, so it does nothing if the stack is gone. Checking top()
    // keeps Back from popping some other page that was pushed over this one.
    QPointer<NavigationStack> pages(stack);
    auto *page = new PlayerSettingsPlaceholder(request);
    QObject::connect(page, &PlayerSettingsPlaceholder::backRequested, stack, [pages, page] {
        if (pages && pages->top() == page)
            pages->pop();
    });
    // A waiter of its own: a queued wake-up bound to the page would be dropped with the page.
    auto *waiter = new SignalWaiter;
    // The task resumes only when the page object is destroyed, not merely when it is popped. It
    // resumes this way however the page leaves.
    QObject::connect(page, &QObject::destroyed, waiter, [waiter] { waiter->settle(true); });
    stack->push(page);
    co_await qCoro(waiter, &SignalWaiter::settled);
    // deleteLater keeps the waiter alive until control returns to the event loop, in case this
    // resumption runs inside its settled signal.
    waiter->deleteLater();
    // The page gathers no input, so every path completes with no result.
    co_return std::nullopt;
}
