#pragma once

#include <QAccessible>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

// One entry of a widget that draws its entries itself (a tile of a list, an entry of a drop-down),
// as a screen reader sees it: a list item without children, under the widget that draws it. A
// subclass says whether the entry still exists, its name, where it is and its state; the entry
// counts as gone once the widget is.
class ItemAccessible : public QAccessibleInterface
{
public:
    ItemAccessible(QWidget *owner, int index)
        : m_owner(owner)
        , m_index(index)
    {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_owner.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return name();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

protected:
    // The entry's name while it exists.
    virtual QString name() const = 0;
    QWidget *owner() const { return m_owner.data(); }
    int index() const { return m_index; }

private:
    QPointer<QWidget> m_owner;
    int m_index;
};
