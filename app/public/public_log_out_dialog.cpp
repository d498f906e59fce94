/*
 * Builds the log-out confirmation card and shows it as an overlay over the context's window,
 * reporting a single yes/no answer. The callback form lays out the card with a header, title, suit
 * divider, question and two buttons. It hands the card to OverlayDialog::openCard and turns the
 * dialog's integer answer into a bool, true only for 1, which only the log-out button sends. The
 * coroutine form wraps the callback form through CallbackTask::await so that a caller can co_await
 * the answer.
 */
#include "public/public_log_out_dialog.h"

#include "platform/callback_task.h"
#include "ui/lobby/lobby_style.h"
#include "ui/overlay_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain-text format means markup characters in the text are shown literally. The colour goes
// through the palette's WindowText role rather than a style sheet.
QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// Two gold lines with the four suits between them.
QWidget *suitDivider(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const QString lineStyle = QStringLiteral("background: rgba(212, 175, 55, 140); border: none;");
    auto *left = new QFrame(row);
    left->setFixedHeight(1);
    left->setStyleSheet(lineStyle);
    auto *right = new QFrame(row);
    right->setFixedHeight(1);
    right->setStyleSheet(lineStyle);
    // Both lines get stretch factor 1, so they share equally the width left beside the centred
    // suits.
    layout->addWidget(left, 1, Qt::AlignVCenter);
    layout->addWidget(label(QStringLiteral("♠ ♥ ♦ ♣"), LobbyStyle::font(13, 500), LobbyStyle::gold(), row));
    layout->addWidget(right, 1, Qt::AlignVCenter);
    return row;
}

} // namespace

void confirmPublicLogOut(QWidget *context, std::function<void(bool)> onAnswer)
{
    // With no context or no window, the answer is false at once and nothing is built, so an
    // awaiting caller still completes. An empty onAnswer is checked before it is called.
    if (!context || !context->window()) {
        if (onAnswer)
            onAnswer(false);
        return;
    }
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("publicLogOutCard"));
    card->setAccessibleName(QStringLiteral("Log out"));
    card->setStyleSheet(QStringLiteral("#publicLogOutCard { background: #0E1A2B; border: 1px solid rgba(212, 175, 55, "
                                       "150); border-radius: 16px; }"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 22, 24, 22);
    layout->setSpacing(12);

    QFont header = LobbyStyle::font(11, 700);
    header.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    layout->addWidget(label(QStringLiteral("FELTHAVEN"), header, LobbyStyle::gold(), card));
    layout->addWidget(label(QStringLiteral("Log out"), LobbyStyle::font(22, 700), Qt::white, card));
    layout->addWidget(suitDivider(card));
    layout->addWidget(label(QStringLiteral("Leave your Felthaven account on this device?"), LobbyStyle::font(15, 400),
                            QColor(255, 255, 255, 210), card));
    layout->addSpacing(6);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card);
    auto *logOut = new QPushButton(QStringLiteral("Log out"), card);
    // Shared setup for both buttons. Stretch 1 each makes them split the row evenly.
    for (QPushButton *b : {cancel, logOut}) {
        b->setAccessibleName(b->text());
        b->setFixedHeight(46);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(LobbyStyle::font(15, 600));
        buttons->addWidget(b, 1);
    }
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: #E8EEF2; border: 1px solid "
                                         "rgba(255, 255, 255, 90); border-radius: 12px; }"
                                         "QPushButton:hover { background: rgba(255, 255, 255, 18); }"
                                         "QPushButton:focus { border: 2px solid #E8C872; }"));
    logOut->setStyleSheet(QStringLiteral("QPushButton { background: #E0676B; color: white; border: none; "
                                         "border-radius: 12px; }"
                                         "QPushButton:hover { background: #EA7A7E; }"
                                         "QPushButton:focus { border: 2px solid #E8C872; }"));
    layout->addLayout(buttons);

    OverlayDialog::Options options;
    options.barrierColor = Qt::black;
    options.barrierOpacity = 0.62;
    options.minCardWidth = 280;
    options.maxCardWidth = 380;
    // Only answer 1 maps to true. Cancel's 0, and any other value the dialog reports on its own,
    // gives false.
    OverlayDialog *dialog = OverlayDialog::openCard(context, card, options, [onAnswer = std::move(onAnswer)](int a) {
        if (onAnswer)
            onAnswer(a == 1);
    });
    dialog->addButton(cancel);
    dialog->addButton(logOut);
    // The dialog is the connection context, so these connections end when the dialog is destroyed.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->answer(0); });
    QObject::connect(logOut, &QPushButton::clicked, dialog, [dialog] { dialog->answer(1); });
    // Focus starts on Cancel, so activating the focused button from the keyboard without moving
    // focus gives the false answer.
    cancel->setFocus();
}

QCoro::Task<bool> confirmPublicLogOut(QWidget *context)
{
    // The done callback becomes onAnswer; a null or windowless context resolves the task to false
    // immediately.
    return CallbackTask::await<bool>(
        [context](std::function<void(bool)> done) { confirmPublicLogOut(context, std::move(done)); });
}
