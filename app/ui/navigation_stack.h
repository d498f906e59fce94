#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>

#include <functional>

// The screen stack of the window: pages are pushed over each other and popped back; named routes
// build a fresh page each time they are opened. A page pushed takes the keyboard focus to its first
// control; a page that leaves gives it back to the control that had it when the page was pushed
// (or, where that is gone, to the first control of the page under it).
class NavigationStack : public QStackedWidget
{
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *()>;
    // Told once, when a page opened for a result leaves the stack: the result it was closed with,
    // or an invalid QVariant when it was closed without one (back, or every page replaced).
    using ResultHandler = std::function<void(const QVariant &result)>;

    explicit NavigationStack(QWidget *parent = nullptr);
    ~NavigationStack() override;

    void setRoutes(QHash<QString, PageFactory> routes) { m_routes = std::move(routes); }
    bool hasRoute(const QString &name) const { return m_routes.contains(name); }

    // Pushes the page of a named route; false when there is no such route.
    bool pushNamed(const QString &name);
    // Shows the page of a named route without making a second one: a page that route made stays
    // on top, or is brought to the top from lower in the stack; without one a fresh page is pushed.
    // False when there is no such route.
    bool showNamed(const QString &name);
    void push(QWidget *page);
    // Pushes `page`; onClosed runs once when the page leaves the stack.
    void pushForResult(QWidget *page, ResultHandler onClosed);
    // Removes the top page (never the home page); a page opened for a result closes without one.
    void pop();
    // Removes the top page with `result` (never the home page).
    void popWithResult(const QVariant &result);
    // Puts `with` in the place of `page`; the opener of `page` is told when `with` leaves the stack.
    // False (and nothing changes) when the stack does not hold `page`.
    bool replace(QWidget *page, QWidget *with);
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
    // The same, handing `result` to the page's opener.
    static bool popPageWithResult(QWidget *page, const QVariant &result);

private:
    // A fresh page of a named route, marked with the route's name; null when there is no such route.
    QWidget *makeNamed(const QString &name) const;
    // Removes `page` and tells its opener `result`.
    void removePage(QWidget *page, const QVariant &result);
    // The keyboard focus on the top page: to `opener` when it lies there and can take it; else it
    // stays where it is on that page, or goes to the page's first control.
    void focusTop(const QPointer<QWidget> &opener);

    QHash<QString, PageFactory> m_routes;
    QHash<QWidget *, ResultHandler> m_resultHandlers;
    // What had the keyboard focus when each page was pushed.
    QHash<QWidget *, QPointer<QWidget>> m_openers;
};
