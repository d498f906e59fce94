/*
 * Builds a dialog that lives inside the window. open() assembles a styled card with an optional
 * heading, a title, wrapped text, an optional extra widget and a row of buttons. openCard() then
 * records the control that had the focus, makes the OverlayDialog a child of the host's top-level
 * window, centres the card in it and focuses the card's first control. While open, the dialog
 * follows the window's size, paints a translucent barrier and keeps Tab inside the card. Where the
 * options allow, it turns outside clicks and Escape into kDismissed, and answer() is the single
 * exit. openOver() and openAlike() find unanswered dialogs by object name.
 */
#include "ui/overlay_dialog.h"

#include "ui/focus_return.h"

#include <QApplication>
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

// The constructor gives every dialog this object name, and openOver() and openAlike() search for
// it, so the three must agree.
const char *kOverlayName = "clockOverlayDialog";

QString buttonStyle(const OverlayDialog::Button &b)
{
    // A destructive button is red, otherwise teal, but the colour is used only when the button is
    // primary or destructive, so a destructive button is filled even without primary; all three
    // looks share the amber focus border.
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

// Reached only through openCard(); `window` is the top-level window, so the dialog's rect can
// cover all of it.
OverlayDialog::OverlayDialog(QWidget *window, const Options &options, std::function<void(int)> onAnswer)
    : QWidget(window)
    , m_window(window)
    , m_options(options)
    , m_onAnswer(std::move(onAnswer))
{
    setObjectName(QLatin1String(kOverlayName));
    // answer() ends the dialog with deleteLater(); this attribute also deletes it if it is closed
    // some other way.
    setAttribute(Qt::WA_DeleteOnClose);
    // The barrier is no stop of the keyboard: the focus goes to the card's controls.
    setFocusPolicy(Qt::NoFocus);
    // The filter lets eventFilter() follow the window's resizes; answer() removes it.
    window->installEventFilter(this);
    setGeometry(window->rect());
}

// Keeps every Options default except dismissible.
OverlayDialog *OverlayDialog::open(QWidget *host, const QString &title, const QString &text, QWidget *extra,
                                   const QList<Button> &buttons, bool dismissible, std::function<void(int)> onAnswer)
{
    Options options;
    options.dismissible = dismissible;
    return open(host, title, text, extra, buttons, options, std::move(onAnswer));
}

OverlayDialog *OverlayDialog::open(QWidget *host, const QString &title, const QString &text, QWidget *extra,
                                   const QList<Button> &buttons, const Options &options,
                                   std::function<void(int)> onAnswer)
{
    // The card has no parent until place() reparents it into the dialog; its style sheet clears
    // every inner widget's background so only the rounded frame shows.
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("clockDialogCard"));
    card->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"
                                       "#clockDialogCard { background: #1F2A30; border: 1px solid #3A4A52;"
                                       " border-radius: 14px; }"
                                       "QLabel { color: #EEF3F5; background: transparent; }"));
    // openAlike() matches on this same name (the text when the title is empty) and on the
    // description, so these two lines and that search must stay in step.
    card->setAccessibleName(title.isEmpty() ? text : title);
    card->setAccessibleDescription(text);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(12);
    if (!options.heading.isEmpty()) {
        auto *heading = new QLabel(options.heading, card);
        heading->setObjectName(QStringLiteral("clockDialogHeading"));
        // Plain text keeps caller strings from being read as rich text; the title and body labels
        // do the same.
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
        // Reparenting to the card means the caller's widget is deleted along with the dialog.
        extra->setParent(card);
        layout->addWidget(extra);
    }

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // The leading stretch pushes the buttons to the right, in the order given.
    row->addStretch(1);
    // Buttons are paired with their answers until the dialog exists, because their click
    // connections need it as receiver and context.
    QList<QPair<QPushButton *, int>> made;
    for (const Button &b : buttons) {
        auto *button = new QPushButton(b.label, card);
        button->setAccessibleName(b.label);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(buttonStyle(b));
        row->addWidget(button);
        made.append({button, b.answer});
    }
    layout->addLayout(row);

    OverlayDialog *dialog = openCard(host, card, options, std::move(onAnswer));
    for (const auto &[button, answer] : made) {
        const int value = answer;
        // Two buttons may carry the same answer; the first click wins because answer() acts only
        // once. Using the dialog as context drops the connection when it is deleted.
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, value] { dialog->answer(value); });
        // Registered so button() can find it by label.
        dialog->addButton(button);
    }
    return dialog;
}

OverlayDialog *OverlayDialog::openCard(QWidget *host, QFrame *card, const Options &options,
                                       std::function<void(int)> onAnswer)
{
    QWidget *window = host->window();
    // Read before the dialog exists and takes the focus, otherwise the opener would be a control
    // inside the dialog.
    const QPointer<QWidget> opener = FocusReturn::currentIn(window);
    auto *dialog = new OverlayDialog(window, options, std::move(onAnswer));
    dialog->m_opener = opener;
    dialog->place(card);
    dialog->show();
    dialog->raise();
    // A card with no focusable control takes the focus itself, so keys still reach the dialog.
    if (QWidget *first = dialog->nextControl(card, true))
        first->setFocus(Qt::OtherFocusReason);
    else
        card->setFocus(Qt::OtherFocusReason);
    // answer() releases this cover again.
    dialog->m_cover.cover(window, dialog);
    return dialog;
}

void OverlayDialog::place(QFrame *card)
{
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card->setParent(this);
    card->setMaximumWidth(m_options.maxCardWidth);
    // The minimum is clamped to the maximum: with min 500 and max 420 the card gets both bounds at
    // 420 instead of conflicting ones.
    card->setMinimumWidth(qMin(m_options.minCardWidth, m_options.maxCardWidth));
    outer->addWidget(card, 0, Qt::AlignCenter);
    m_card = card;
}

OverlayDialog *OverlayDialog::openOver(QWidget *host)
{
    if (!host)
        return nullptr;
    // Only direct children of the top-level window are searched, which is where openCard() puts
    // each dialog; the first unanswered one in child order wins.
    const auto dialogs =
        host->window()->findChildren<OverlayDialog *>(QLatin1String(kOverlayName), Qt::FindDirectChildrenOnly);
    for (OverlayDialog *d : dialogs) {
        if (!d->m_answered)
            return d;
    }
    return nullptr;
}

OverlayDialog *OverlayDialog::openAlike(QWidget *host, const QString &title, const QString &text)
{
    if (!host)
        return nullptr;
    const QString name = title.isEmpty() ? text : title;
    const auto dialogs =
        host->window()->findChildren<OverlayDialog *>(QLatin1String(kOverlayName), Qt::FindDirectChildrenOnly);
    for (OverlayDialog *d : dialogs) {
        // Answered dialogs still awaiting deleteLater() are skipped.
        if (!d->m_answered && d->m_card && d->m_card->accessibleName() == name
            && d->m_card->accessibleDescription() == text)
            return d;
    }
    return nullptr;
}

QPushButton *OverlayDialog::button(const QString &label) const
{
    // Exact match on the current text; with duplicate labels the first registered button is
    // returned.
    for (QPushButton *b : m_buttons) {
        if (b->text() == label)
            return b;
    }
    return nullptr;
}

QWidget *OverlayDialog::nextControl(QWidget *from, bool forward) const
{
    QWidget *w = from;
    // Walks the window-wide focus chain and stops on a null link, on returning to `from`, or after
    // 4096 steps, which bounds a chain that never loops back.
    for (int guard = 0; guard < 4096; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (m_card && m_card->isAncestorOf(w) && FocusReturn::takesFocus(w))
            return w;
    }
    return nullptr;
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    // The focus goes round the card's controls only.
    if (!m_card)
        return QWidget::focusNextPrevChild(next);
    QWidget *from = QApplication::focusWidget();
    // When the focus is outside the card, or nowhere, the walk starts at the card, so Tab lands on
    // its first control and Shift+Tab on its last.
    if (!from || !m_card->isAncestorOf(from))
        from = m_card;
    if (QWidget *to = nextControl(from, next)) {
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // If no other control is found, the event counts as handled when the focus is already inside
    // the card, so it stays there.
    return from != m_card;
}

void OverlayDialog::answer(int value)
{
    // Makes a second click, an Escape or an outside press after the first answer a no-op.
    if (m_answered)
        return;
    m_answered = true;
    m_cover.release();
    if (m_window) {
        m_window->removeEventFilter(this);
        // Before hiding, and before the callback, which may open another dialog that takes it.
        FocusReturn::giveBack(m_window, this, m_opener);
    }
    // Hidden now and deleted later, because answer() usually runs inside one of this dialog's own
    // signals or events.
    hide();
    deleteLater();
    // The callback runs last: it may open another dialog over the same window.
    auto onAnswer = std::move(m_onAnswer);
    if (onAnswer)
        onAnswer(value);
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the barrier over the whole window on each resize. The event still reaches the window.
    if (watched == m_window && event->type() == QEvent::Resize)
        setGeometry(m_window->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor barrier = m_options.barrierColor;
    // The opacity is clamped to 0..1 and replaces the colour's alpha; the default 170/255 is about
    // two-thirds opaque.
    barrier.setAlphaF(float(qBound(0.0, m_options.barrierOpacity, 1.0)));
    p.fillRect(rect(), barrier);
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    // The card's geometry and the press position are both in this widget's coordinates. The press
    // is accepted either way, so it never reaches the window under the barrier.
    if (m_options.dismissible && !m_card->geometry().contains(event->position().toPoint()))
        answer(kDismissed);
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed even when it cannot dismiss, so it never propagates to the parent window.
    if (event->key() == Qt::Key_Escape) {
        if (m_options.dismissible || m_options.escapeDismisses)
            answer(kDismissed);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
