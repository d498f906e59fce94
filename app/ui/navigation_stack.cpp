#include "navigation_stack.h"

NavigationStack::NavigationStack(QWidget *parent)
    : QStackedWidget(parent)
{}

bool NavigationStack::pushNamed(const QString &name)
{
    const auto it = m_routes.constFind(name);
    if (it == m_routes.constEnd() || !*it)
        return false;
    push((*it)());
    return true;
}

void NavigationStack::push(QWidget *page)
{
    if (!page)
        return;
    addWidget(page);
    setCurrentWidget(page);
}

void NavigationStack::pop()
{
    if (count() <= 1)
        return;
    QWidget *page = widget(count() - 1);
    removeWidget(page);
    page->deleteLater();
    setCurrentIndex(count() - 1);
}

void NavigationStack::resetTo(QWidget *home)
{
    while (count() > 0) {
        QWidget *page = widget(0);
        removeWidget(page);
        page->deleteLater();
    }
    push(home);
}

bool NavigationStack::resetToNamed(const QString &name)
{
    const auto it = m_routes.constFind(name);
    if (it == m_routes.constEnd() || !*it)
        return false;
    resetTo((*it)());
    return true;
}

NavigationStack *NavigationStack::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<NavigationStack *>(w))
            return stack;
    }
    return nullptr;
}

bool NavigationStack::popPage(QWidget *page)
{
    NavigationStack *stack = of(page);
    if (!stack || stack->top() != page || !stack->canPop())
        return false;
    stack->pop();
    return true;
}
