/*
 * Builds the frame of every settings page: a body made of an app bar, a scroll area holding a
 * width-capped centred column, and an optional bottom bar, placed inside a LobbyBackground that
 * fills the page. Subclasses add cards with addToColumn and react to width through applyWidth. On
 * show and on resize, updateWidth passes the wide flag to every SettingsCard child and calls
 * applyWidth, but only when the flag changes. closePage takes the page off its NavigationStack
 * once and emits closing; showOver pushes a page and waits for that signal or for the page's
 * destruction.
 */
#include "settings_page.h"

#include "platform/async.h"
#include "settings_app_bar.h"
#include "settings_card.h"
#include "settings_style.h"
#include "ui/lobby/centred_column.h"
#include "ui/lobby/lobby_background.h"
#include "ui/navigation_stack.h"

#include <QCoroSignal>
#include <QDebug>
#include <QKeyEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

SettingsPage::SettingsPage(const QString &title, int maxWidth, QWidget *parent)
    : QWidget(parent)
    , m_maxWidth(maxWidth)
{
    setObjectName(QStringLiteral("SettingsPage"));
    // body has no parent here; it is passed to the LobbyBackground created at the end of the
    // constructor.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("SettingsPageBody"));
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);

    m_appBar = new SettingsAppBar(title, body);
    m_bodyLayout->addWidget(m_appBar);
    // The back arrow goes through goBack, so a subclass that overrides it decides what going back
    // means.
    connect(m_appBar, &SettingsAppBar::backRequested, this, [this] { goBack(); });

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("SettingsColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(14);
    auto *centred = new CentredColumn(m_column, maxWidth, QMargins(16, 20, 16, 28));

    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("SettingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width and scrolls only vertically. NoFocus keeps Tab from
    // stopping on the scroll area itself.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(centred);
    // A scroll area fills its content's background: the lobby background must show through.
    centred->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea#SettingsScroll { background: transparent; border: none; }"
                       "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                       "QScrollBar::handle:vertical { background: rgba(92, 255, 240, 110); border-radius: 3px;"
                       " min-height: 48px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // Stretch 1 gives the scroll area all the height between the app bar and the bottom bar.
    m_bodyLayout->addWidget(m_scroll, 1);

    m_background = new LobbyBackground(body, SettingsStyle::narrowBackground(), 850, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_background);
}

void SettingsPage::addToColumn(QWidget *widget)
{
    m_columnLayout->addWidget(widget);
}

void SettingsPage::setBottomBar(QWidget *bar)
{
    // A previous bar is taken out of the layout and deleted through the event loop; passing
    // nullptr only removes it. A new bar is appended after the scroll area, so it stays fixed
    // below the scrolling content.
    if (m_bottomBar) {
        m_bodyLayout->removeWidget(m_bottomBar);
        m_bottomBar->deleteLater();
    }
    m_bottomBar = bar;
    if (bar)
        m_bodyLayout->addWidget(bar);
}

void SettingsPage::closePage()
{
    // m_closed turns repeated calls (for example back and then Escape) into no-ops, so closing is
    // emitted once.
    if (m_closed)
        return;
    m_closed = true;
    if (NavigationStack *stack = NavigationStack::of(this)) {
        // Normally the top page; one that something covers leaves all the same.
        if (!NavigationStack::popPage(this)) {
            stack->removeWidget(this);
            deleteLater();
        }
    } else {
        hide();
    }
    // Emitted after the page has left its stack or been hidden; a deleteLater page still exists
    // while listeners run.
    emit closing();
}

void SettingsPage::goBack()
{
    closePage();
}

void SettingsPage::applyWidth(bool wide)
{
    (void)wide;
}

QWidget *SettingsPage::firstControl() const
{
    // By default the back arrow takes the first focus.
    return m_appBar->backButton();
}

void SettingsPage::keyPressEvent(QKeyEvent *event)
{
    // Escape reaches the page from any of its controls that has no use for it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWidth();
}

void SettingsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Checked on show as well, because a page can appear at a size it already had and get no
    // resize.
    updateWidth();
}

void SettingsPage::updateWidth()
{
    const bool wide = LobbyBackground::isWideScreen(this);
    // m_widthKnown lets the first call through even when the flag is the default false. After
    // that, only a crossing of the breakpoint reaches the cards and applyWidth.
    if (m_widthKnown && wide == m_wide)
        return;
    m_widthKnown = true;
    m_wide = wide;
    // findChildren searches recursively, so cards nested anywhere under the page are reached.
    for (SettingsCard *card : findChildren<SettingsCard *>())
        card->setWide(wide);
    applyWidth(wide);
}

QCoro::Task<bool> SettingsPage::showOver(QWidget *context, SettingsPage *page)
{
    // context may be the stack itself or any widget inside one.
    NavigationStack *stack = qobject_cast<NavigationStack *>(context);
    if (!stack)
        stack = NavigationStack::of(context);
    if (!stack) {
        qDebug() << "settings page: no page stack to open it on";
        // The page was never shown, so it is deleted at once, as the header promises.
        delete page;
        co_return false;
    }
    // A waiter of its own: a wake-up bound to the page would be dropped with the page.
    auto *waiter = new SignalWaiter;
    // closing covers a normal close and destroyed covers a page deleted without closePage; either
    // one wakes the coroutine.
    QObject::connect(page, &SettingsPage::closing, waiter, [waiter] { waiter->settle(true); });
    QObject::connect(page, &QObject::destroyed, waiter, [waiter] { waiter->settle(true); });
    stack->push(page);
    if (QWidget *first = page->firstControl())
        first->setFocus(Qt::OtherFocusReason);
    co_await qCoro(waiter, &SignalWaiter::settled);
    // deleteLater rather than delete, so the waiter is not destroyed while its signal may still be
    // being delivered. Any closed page yields true.
    waiter->deleteLater();
    co_return true;
}
