/*
 * A QStackedWidget used as a page stack. Each pushed page remembers the widget that had focus when
 * it was pushed (m_openers) and, optionally, a result handler (m_resultHandlers), both keyed by
 * the page pointer. destroyed connections drop a page's entries if someone else deletes it. Every
 * path that removes a page takes out its entries, disconnects those connections and deletes the
 * page later. Where focus is involved, focus moves before any handler runs, so a handler may push
 * again.
 */
#include "navigation_stack.h"

#include "ui/focus_return.h"

namespace {

// The name of the route that made a page.
constexpr char kRouteProperty[] = "navigationRoute";

} // namespace

NavigationStack::NavigationStack(QWidget *parent)
    : QStackedWidget(parent)
{}

// The lambdas capture this, so they are cut before the member hashes are destroyed.
NavigationStack::~NavigationStack()
{
    // The pages go after this object's members: they must not reach back into them.
    for (auto it = m_resultHandlers.cbegin(); it != m_resultHandlers.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    for (auto it = m_openers.cbegin(); it != m_openers.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
}

QWidget *NavigationStack::makeNamed(const QString &name) const
{
    const auto it = m_routes.constFind(name);
    // A name with no route, or with an empty factory, gives null; a factory that returns null also
    // gives null.
    if (it == m_routes.constEnd() || !*it)
        return nullptr;
    QWidget *page = (*it)();
    if (page)
        page->setProperty(kRouteProperty, name);
    return page;
}

bool NavigationStack::pushNamed(const QString &name)
{
    QWidget *page = makeNamed(name);
    if (!page)
        return false;
    push(page);
    return true;
}

bool NavigationStack::showNamed(const QString &name)
{
    // The search runs from the top down, so the highest page of that route is the one reused.
    for (int i = count() - 1; i >= 0; --i) {
        QWidget *page = widget(i);
        if (page->property(kRouteProperty).toString() != name)
            continue;
        if (i != count() - 1) {
            // Taken out and put on top: the pages above it keep their order below it.
            removeWidget(page);
            // Removing and re-adding moves the page to the last index, the top. For example, with
            // pages [home, A, B], showing A gives [home, B, A].
            addWidget(page);
        }
        setCurrentWidget(page);
        return true;
    }
    return pushNamed(name);
}

void NavigationStack::push(QWidget *page)
{
    if (!page)
        return;
    // Captured before addWidget, while the focus is still on the page below.
    const QPointer<QWidget> opener = FocusReturn::currentIn(window());
    // The first page, the home page, gets no opener, since nothing lies under it to return to.
    if (count() > 0) {
        m_openers.insert(page, opener);
        connect(page, &QObject::destroyed, this, [this, page] { m_openers.remove(page); });
    }
    addWidget(page);
    setCurrentWidget(page);
    // With no opener, focus stays on the new page if it is already there, or else goes to the
    // page's first control.
    focusTop(nullptr);
}

void NavigationStack::focusTop(const QPointer<QWidget> &opener)
{
    QWidget *top = currentWidget();
    // A hidden stack leaves the focus alone.
    if (!top || !isVisible())
        return;
    if (opener && top->isAncestorOf(opener) && FocusReturn::takesFocus(opener)) {
        opener->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *now = window()->focusWidget();
    if (now && top->isAncestorOf(now) && now->isVisible())
        return;
    if (QWidget *first = FocusReturn::firstControl(window(), top))
        first->setFocus(Qt::OtherFocusReason);
}

void NavigationStack::pushForResult(QWidget *page, ResultHandler onClosed)
{
    if (!page)
        return;
    if (onClosed) {
        m_resultHandlers.insert(page, std::move(onClosed));
        // A page deleted by someone else takes its handler with it, untold.
        connect(page, &QObject::destroyed, this, [this, page] { m_resultHandlers.remove(page); });
    }
    push(page);
}

void NavigationStack::pop()
{
    popWithResult(QVariant());
}

void NavigationStack::popWithResult(const QVariant &result)
{
    // With one page or none, nothing is popped.
    if (count() <= 1)
        return;
    removePage(widget(count() - 1), result);
}

void NavigationStack::removePage(QWidget *page, const QVariant &result)
{
    // Taken before removal so the focus can be returned to the opener on the page now on top.
    const QPointer<QWidget> opener = m_openers.take(page);
    removeWidget(page);
    // The page goes later, maybe after this stack: it must not reach back into it.
    disconnect(page, &QObject::destroyed, this, nullptr);
    page->deleteLater();
    if (count() > 0) {
        setCurrentIndex(count() - 1);
        focusTop(opener);
    }
    // Told last: the opener may push another page.
    const ResultHandler handler = m_resultHandlers.take(page);
    if (handler)
        handler(result);
}

bool NavigationStack::replace(QWidget *page, QWidget *with)
{
    const int index = page ? indexOf(page) : -1;
    if (index < 0 || !with || with == page)
        return false;
    const bool wasCurrent = currentWidget() == page;
    // The new page is inserted at the old page's index, which pushes the old page one place up
    // until it is removed below.
    insertWidget(index, with);
    if (ResultHandler handler = m_resultHandlers.take(page)) {
        disconnect(page, &QObject::destroyed, this, nullptr);
        m_resultHandlers.insert(with, std::move(handler));
        connect(with, &QObject::destroyed, this, [this, with] { m_resultHandlers.remove(with); });
    }
    // The page in its place gives the focus back where the replaced one would have.
    if (m_openers.contains(page)) {
        m_openers.insert(with, m_openers.take(page));
        connect(with, &QObject::destroyed, this, [this, with] { m_openers.remove(with); });
    }
    // Made current before the old page is removed, so the stack never passes through another page
    // in between.
    if (wasCurrent)
        setCurrentWidget(with);
    removeWidget(page);
    disconnect(page, &QObject::destroyed, this, nullptr);
    page->deleteLater();
    return true;
}

void NavigationStack::resetTo(QWidget *home)
{
    QList<ResultHandler> openers;
    // Pages are removed from the bottom. Their handlers are collected and told only after home is
    // shown, each with an invalid result.
    while (count() > 0) {
        QWidget *page = widget(0);
        removeWidget(page);
        disconnect(page, &QObject::destroyed, this, nullptr);
        m_openers.remove(page);
        page->deleteLater();
        if (ResultHandler handler = m_resultHandlers.take(page))
            openers.append(std::move(handler));
    }
    // The stack is empty at this point, so home gets no opener.
    push(home);
    for (const ResultHandler &handler : openers)
        handler(QVariant());
}

bool NavigationStack::resetToNamed(const QString &name)
{
    QWidget *page = makeNamed(name);
    if (!page)
        return false;
    resetTo(page);
    return true;
}

NavigationStack *NavigationStack::of(const QWidget *widget)
{
    // The search starts at the parent, so a stack passed in is never returned as its own holder.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<NavigationStack *>(w))
            return stack;
    }
    return nullptr;
}

bool NavigationStack::popPage(QWidget *page)
{
    return popPageWithResult(page, QVariant());
}

bool NavigationStack::popPageWithResult(QWidget *page, const QVariant &result)
{
    NavigationStack *stack = of(page);
    // Only the current top page of its stack can close, and never the last page.
    if (!stack || stack->top() != page || !stack->canPop())
        return false;
    stack->popWithResult(result);
    return true;
}
