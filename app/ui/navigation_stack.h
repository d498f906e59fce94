#pragma once

#include <QHash>
#include <QStackedWidget>

#include <functional>

// The screen stack of the window: pages are pushed over each other and popped back; named routes
// build a fresh page each time they are opened.
class NavigationStack : public QStackedWidget
{
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *()>;

    explicit NavigationStack(QWidget *parent = nullptr);

    void setRoutes(QHash<QString, PageFactory> routes) { m_routes = std::move(routes); }
    bool hasRoute(const QString &name) const { return m_routes.contains(name); }

    // Pushes the page of a named route; false when there is no such route.
    bool pushNamed(const QString &name);
    void push(QWidget *page);
    // Removes the top page (never the home page).
    void pop();
    // Replaces every page with `home`.
    void resetTo(QWidget *home);
    // Replaces every page with a fresh page of a named route; false when there is no such route.
    bool resetToNamed(const QString &name);
    QWidget *top() const { return currentWidget(); }
    int depth() const { return count(); }
    // Whether there is a page below the top one to return to.
    bool canPop() const { return count() > 1; }

    // The stack that holds `widget` (the nearest one among its ancestors), or nullptr.
    static NavigationStack *of(const QWidget *widget);
    // Closes `page` when it is the top page of its stack and a page lies below it; false otherwise.
    static bool popPage(QWidget *page);

private:
    QHash<QString, PageFactory> m_routes;
};
