/*
 * Implements the in-window modal frame for the game manager's dialogs: a translucent veil,
 * parented to the top-level window and filling it, with a card frame centred in a layout. The
 * constructor records the window and what had the focus, and installs an event filter on the
 * window so that resizes refit the veil. present() shows the veil, raises it, focuses a card
 * control and covers the window through ModalCover; closeDialog() undoes all of this exactly once
 * and hands the focus back. The key and mouse handlers accept every event, so nothing reaches the
 * screen beneath, and Tab moves only among the card's controls.
 */
#include "management/manager_dialog_overlay.h"

#include "ui/focus_return.h"
#include "ui/globals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The veil is dark blue at alpha 170 of 255, so the screen beneath stays dimly visible.
const QColor kVeil(5, 13, 26, 170);

} // namespace

// Parenting to host->window() rather than to host lets the veil span the whole window. m_opener is
// read before the dialog can take the focus, so it names the previous holder.
ManagerDialogOverlay::ManagerDialogOverlay(QWidget *host, bool dismissible)
    : QWidget(host->window())
    , m_window(host->window())
    , m_opener(FocusReturn::currentIn(host->window()))
    , m_dismissible(dismissible)
{
    // A close() coming from Qt also deletes the widget; closeDialog() deletes it itself through
    // deleteLater().
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Resize events of the window reach eventFilter(), which refits the veil. The filter is
    // removed in closeDialog() and in the destructor.
    m_window->installEventFilter(this);
    // The dialog belongs to its screen: it goes when the screen goes.
    if (host != m_window)
        connect(host, &QObject::destroyed, this, &ManagerDialogOverlay::closeDialog);

    auto *outer = new QVBoxLayout(this);
    // The margins keep the card at least 16 px from the sides and 24 px from the top and bottom.
    outer->setContentsMargins(16, 24, 16, 24);
    outer->setAlignment(Qt::AlignCenter);
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("managerDialogCard"));
    // The object-name selector gives only the card its fill and border; everything inside the card
    // stays transparent.
    m_card->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"
                                         "#managerDialogCard { background: #1F2A30; border: 1px solid #3BA7A0;"
                                         " border-radius: 14px; }"
                                         "QLabel { color: #EEF3F5; background: transparent; }"));
    outer->addWidget(m_card, 0, Qt::AlignCenter);
    // Sizes the veil now; later sizes arrive through the event filter.
    fitToWindow();
}

ManagerDialogOverlay::~ManagerDialogOverlay()
{
    // m_window is a QPointer, so it is null when the window went first, and no dead object is
    // touched.
    if (m_window)
        m_window->removeEventFilter(this);
}

void ManagerDialogOverlay::closeDialog()
{
    // The host's destroyed signal, a click outside the card and a button can each call this; only
    // the first call acts, so closed() fires once.
    if (m_closed)
        return;
    m_closed = true;
    m_cover.release();
    if (m_window) {
        m_window->removeEventFilter(this);
        FocusReturn::giveBack(m_window, this, m_opener);
    }
    hide();
    // deleteLater() rather than delete, because this can run inside the dialog's own event
    // handlers or a button's click.
    deleteLater();
    emit closed();
}

void ManagerDialogOverlay::present(QWidget *first)
{
    // The dialog is shown and raised before the focus is set, because a hidden widget cannot take
    // the focus.
    show();
    raise();
    focusFirst(first);
    if (m_window)
        m_cover.cover(m_window, this);
}

void ManagerDialogOverlay::focusFirst(QWidget *first)
{
    if (first && m_card->isAncestorOf(first) && FocusReturn::takesFocus(first)) {
        first->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Walks the focus chain from the overlay until it comes round again, taking the first control
    // in the card. Failing that, the overlay itself takes the focus, so keys still reach
    // keyPressEvent().
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (m_card->isAncestorOf(w) && FocusReturn::takesFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void ManagerDialogOverlay::notify(int seconds, const QString &text)
{
    Globals::showSnackBarFun(this, seconds, text);
}

bool ManagerDialogOverlay::refuseWithoutRole()
{
    // With no managing function there is no check; false means the dialog may act.
    if (!m_table.managing || m_table.managing())
        return false;
    // The callback is copied first so the call does not read the dialog's members after it has
    // closed.
    const std::function<void()> refused = m_table.refused;
    closeDialog();
    if (refused)
        refused();
    return true;
}

bool ManagerDialogOverlay::stillSeated(const ManagerDialogPlayer &player) const
{
    // With no playerAt function the player counts as still seated; otherwise the name now at
    // seatNrInt must equal the listed name.
    return !m_table.playerAt || m_table.playerAt(player.seatNrInt) == player.playerName;
}

QLabel *ManagerDialogOverlay::makeTitle(const QString &text)
{
    auto *title = new QLabel(m_card);
    // Plain text, so markup in a title shows literally.
    title->setTextFormat(Qt::PlainText);
    title->setText(text);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 700;"));
    return title;
}

QPushButton *ManagerDialogOverlay::makeButton(const QString &label, bool primary)
{
    auto *button = new QPushButton(label, m_card);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    // Auto-default is off; Enter is handled in keyPressEvent(), which clicks the focused button
    // rather than a default one.
    button->setAutoDefault(false);
    if (primary)
        button->setStyleSheet(QStringLiteral("QPushButton { background: #3BA7A0; color: white; border: none;"
                                             " border-radius: 8px; padding: 9px 18px; font-weight: 600; }"
                                             "QPushButton:hover { background: #46B8B0; }"
                                             "QPushButton:focus { outline: none; border: 2px solid #F2C14E; }"));
    else
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: #DDE6EA;"
                                             " border: 1px solid #4A5A63; border-radius: 8px; padding: 9px 18px; }"
                                             "QPushButton:hover { background: rgba(255, 255, 255, 18); }"
                                             "QPushButton:focus { outline: none; border: 2px solid #F2C14E; }"));
    return button;
}

bool ManagerDialogOverlay::event(QEvent *event)
{
    // Escape and the back keys belong to the dialog while it is open: no shortcut of the window
    // beneath takes them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || isBackKey(key)) {
            // Accepting the ShortcutOverride makes Qt deliver the key as a key press to the dialog
            // instead of firing a window shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool ManagerDialogOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        fitToWindow();
    return QWidget::eventFilter(watched, event);
}

bool ManagerDialogOverlay::focusNextPrevChild(bool next)
{
    // The focus moves among the card's controls only, round and round.
    QWidget *from = QApplication::focusWidget();
    // When the focus lies outside the dialog, the walk starts at the overlay.
    if (!from || !isAncestorOf(from))
        from = this;
    QWidget *w = from;
    // The 4096-step guard ends the walk even if the chain never returns to its start.
    for (int guard = 0; guard < 4096; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            break;
        if (m_card->isAncestorOf(w) && FocusReturn::takesFocus(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // When nothing is found, returning true keeps the focus where it is inside the dialog;
    // returning false happens only when the walk started at the overlay.
    return from != this;
}

void ManagerDialogOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kVeil);
}

void ManagerDialogOverlay::mousePressEvent(QMouseEvent *event)
{
    // Nothing beneath the veil is reached; a click outside the card closes only a dismissible dialog.
    if (m_dismissible && event->button() == Qt::LeftButton && !m_card->geometry().contains(event->position().toPoint()))
        closeDialog();
    // An accepted press does not propagate to the window beneath.
    event->accept();
}

void ManagerDialogOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ManagerDialogOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // A non-dismissible dialog ignores Escape, but the key is still accepted below.
        if (m_dismissible)
            closeDialog();
    } else if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        QWidget *focused = QApplication::focusWidget();
        if (focused && m_card->isAncestorOf(focused)) {
            // Tick boxes are QAbstractButtons too, so Enter toggles them; a disabled button is
            // left alone.
            if (auto *button = qobject_cast<QAbstractButton *>(focused)) {
                if (button->isEnabled())
                    button->click();
            } else if (auto *combo = qobject_cast<QComboBox *>(focused)) {
                combo->showPopup();
            }
        }
    }
    // No key reaches the screen beneath while the dialog is open.
    event->accept();
}

void ManagerDialogOverlay::fitToWindow()
{
    if (!m_window)
        return;
    setGeometry(m_window->rect());
    // The card may be at most the window height less the 48 px of vertical margins, but never less
    // than 120: a 600 px window gives 552, and a 150 px window gives 120.
    m_card->setMaximumHeight(qMax(120, m_window->height() - 48));
}

bool ManagerDialogOverlay::isBackKey(const QKeyEvent *event)
{
    // Recognises the Back key, the platform's Back shortcut, and Alt+Left.
    return event->key() == Qt::Key_Back || event->matches(QKeySequence::Back)
           || (event->key() == Qt::Key_Left && (event->modifiers() & Qt::AltModifier));
}
