/*
 * Builds a dialog inside a window. open() creates the widget as a direct child of the host's
 * window, sized to cover it, and lays out a card inside it with a heading, title, text, an
 * optional extra widget and a row of buttons. An event filter keeps the dialog covering the window
 * as the window is resized. Each way of closing goes through answer(): a button, or a click on the
 * veil or Escape when the dialog is dismissible. answer() runs the callback at most once and
 * schedules the deletion. openOver() finds the dialog that is still waiting for an answer by its
 * object name.
 */
#include "ui/clock_overlay_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// openOver() searches the window's direct children by this object name. The constructor sets it,
// so a dialog can be found as soon as it exists.
const char *kOverlayName = "clockOverlayDialog";

// Destructive wins over primary for the colour, so a button marked as both is filled red. An
// unmarked button gets the outlined style, and every style draws a yellow border on keyboard
// focus.
QString buttonStyle(const ClockOverlayDialog::Button &b)
{
    const QString colour = b.destructive ? QStringLiteral("#E5484D") : QStringLiteral("#3BA7A0");
    if (b.primary || b.destructive)
        return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                              " padding: 8px 16px; font-weight: 600; }"
                              "QPushButton:focus { outline: none; border: 2px solid #F2C14E; }")
            .arg(colour);
    return QStringLiteral("QPushButton { background: transparent; color: #DDE6EA; border: 1px solid #4A5A63;"
                          " border-radius: 8px; padding: 8px 16px; }"
                          "QPushButton:focus { outline: none; border: 2px solid #F2C14E; }");
}

} // namespace

ClockOverlayDialog::ClockOverlayDialog(QWidget *window, bool dismissible, std::function<void(int)> onAnswer)
    : QWidget(window)
    , m_window(window)
    , m_dismissible(dismissible)
    , m_veil(Look{}.veil)
    , m_onAnswer(std::move(onAnswer))
{
    setObjectName(QLatin1String(kOverlayName));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The filter keeps the veil covering the whole window on each resize; answer() removes it
    // again.
    window->installEventFilter(this);
    setGeometry(window->rect());
}

ClockOverlayDialog *ClockOverlayDialog::open(QWidget *host, const QString &title, const QString &text, QWidget *extra,
                                             const QList<Button> &buttons, bool dismissible,
                                             std::function<void(int)> onAnswer)
{
    return open(host, Look{}, title, text, extra, buttons, dismissible, std::move(onAnswer));
}

ClockOverlayDialog *ClockOverlayDialog::open(QWidget *host, const Look &look, const QString &title, const QString &text,
                                             QWidget *extra, const QList<Button> &buttons, bool dismissible,
                                             std::function<void(int)> onAnswer)
{
    // The dialog covers the host's top-level window, not the host itself, so it can be opened from
    // any control inside that window.
    QWidget *window = host->window();
    auto *dialog = new ClockOverlayDialog(window, dismissible, std::move(onAnswer));
    // The constructor set the default veil; the chosen look replaces it before the first paint.
    dialog->m_veil = look.veil;

    auto *outer = new QVBoxLayout(dialog);
    outer->setAlignment(Qt::AlignCenter);
    auto *card = new QFrame(dialog);
    dialog->m_card = card;
    card->setObjectName(QStringLiteral("clockDialogCard"));
    card->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"
                                       "#clockDialogCard { background: #1F2A30; border: 1px solid #3A4A52;"
                                       " border-radius: 14px; }"
                                       "QLabel { color: #EEF3F5; background: transparent; }"));
    card->setMaximumWidth(look.maxWidth);
    // The minimum is 280 unless maxWidth is smaller, so it never exceeds the maximum: a maxWidth
    // of 200 fixes the card at 200.
    card->setMinimumWidth(std::min(280, look.maxWidth));
    // Screen readers get the title, or the text when there is no title.
    card->setAccessibleName(title.isEmpty() ? text : title);
    card->setAccessibleDescription(text);
    outer->addWidget(card, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(12);
    if (!look.heading.isEmpty()) {
        auto *heading = new QLabel(look.heading, card);
        heading->setObjectName(QStringLiteral("clockDialogHeading"));
        heading->setTextFormat(Qt::PlainText);
        heading->setStyleSheet(
            QStringLiteral("font-size: 11px; font-weight: 700; letter-spacing: 3px; color: #D4AF37;"));
        layout->addWidget(heading);
    }
    if (!title.isEmpty()) {
        auto *titleLabel = new QLabel(title, card);
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
        layout->addWidget(titleLabel);
    }
    auto *textLabel = new QLabel(text, card);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setStyleSheet(QStringLiteral("font-size: 14px; color: #C9D4D9;"));
    layout->addWidget(textLabel);
    if (extra) {
        // The card takes ownership of the extra widget, so it is deleted along with the dialog.
        extra->setParent(card);
        layout->addWidget(extra);
    }

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    for (const Button &b : buttons) {
        auto *button = new QPushButton(b.label, card);
        button->setAccessibleName(b.label);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(buttonStyle(b));
        // The answer is copied into the lambda rather than read through b, which refers to an
        // element of the caller's list.
        const int answer = b.answer;
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, answer] { dialog->answer(answer); });
        row->addWidget(button);
        dialog->m_buttons.append(button);
    }
    layout->addLayout(row);

    dialog->show();
    dialog->raise();
    // The dialog itself takes the focus, so Escape reaches keyPressEvent.
    dialog->setFocus();
    return dialog;
}

ClockOverlayDialog *ClockOverlayDialog::openOver(QWidget *host)
{
    if (!host)
        return nullptr;
    // Only the window's direct children are searched, which is where open() places every dialog. A
    // dialog that has answered but is not yet deleted is skipped.
    const auto dialogs =
        host->window()->findChildren<ClockOverlayDialog *>(QLatin1String(kOverlayName), Qt::FindDirectChildrenOnly);
    for (ClockOverlayDialog *d : dialogs) {
        if (!d->m_answered)
            return d;
    }
    return nullptr;
}

QPushButton *ClockOverlayDialog::button(const QString &label) const
{
    // The label must match exactly. With duplicate labels the first button added is returned; with
    // no match the result is null.
    for (QPushButton *b : m_buttons) {
        if (b->text() == label)
            return b;
    }
    return nullptr;
}

void ClockOverlayDialog::answer(int value)
{
    // A second answer in the same event-loop turn, such as a click after Escape, is ignored here.
    if (m_answered)
        return;
    m_answered = true;
    if (m_window)
        m_window->removeEventFilter(this);
    hide();
    // Deletion waits for the event loop because answer() is called from inside the dialog's own
    // click, mouse and key handlers.
    deleteLater();
    // The callback runs last: it may open another dialog over the same window.
    auto onAnswer = std::move(m_onAnswer);
    // The callback was moved out first, so m_onAnswer is already empty if the callback reaches
    // back into this dialog.
    if (onAnswer)
        onAnswer(value);
}

bool ClockOverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        setGeometry(m_window->rect());
    return QWidget::eventFilter(watched, event);
}

void ClockOverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The translucent veil fills the whole widget, which is the whole window; the card paints
    // itself on top.
    p.fillRect(rect(), m_veil);
}

void ClockOverlayDialog::mousePressEvent(QMouseEvent *event)
{
    // A press on the veil outside the card dismisses the dialog. Every press is accepted, so none
    // reaches the widgets under the veil.
    if (m_dismissible && !m_card->geometry().contains(event->position().toPoint()))
        answer(kDismissed);
    event->accept();
}

void ClockOverlayDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed even when the dialog is not dismissible, so it never reaches the window
    // behind.
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible)
            answer(kDismissed);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
