/*
 * Stands in for an item's existing accessible interface and passes nearly every query on to it,
 * answering for the object itself and adjusting validity and state. The wrapped interface has to
 * be fetched with quickInterface before registerOver, because afterwards a query for the item
 * returns this wrapper.
 */
#include "views/delegating_accessible.h"

#include <QQuickItem>

namespace marvu {

// The id is taken now because the destructor deletes the wrapped interface through the cache by
// id, not by pointer.
DelegatingAccessible::DelegatingAccessible(QQuickItem *item, QAccessibleInterface *quick)
    : m_item(item), m_quick(quick), m_quickId(QAccessible::uniqueId(quick))
{
}

// The cache forgets Qt Quick's interface once the item has this one, so it goes with this one.
DelegatingAccessible::~DelegatingAccessible()
{
    QAccessible::deleteAccessibleInterface(m_quickId);
}

void DelegatingAccessible::registerOver(DelegatingAccessible *accessible)
{
    QAccessible::registerAccessibleInterface(accessible);
}

QAccessibleInterface *DelegatingAccessible::quickInterface(QQuickItem *item)
{
    QAccessibleInterface *current = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    // A wrapper already in place gives null, so a caller can't wrap it a second time.
    return current && !dynamic_cast<DelegatingAccessible *>(current) ? current : nullptr;
}

bool DelegatingAccessible::isValid() const
{
    // m_item turns null when the item is destroyed, and the wrapped interface is then not asked at
    // all.
    return m_item && m_quick->isValid();
}

QObject *DelegatingAccessible::object() const
{
    return m_item;
}

QWindow *DelegatingAccessible::window() const
{
    return m_quick->window();
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>> DelegatingAccessible::relations(QAccessible::Relation match) const
{
    return m_quick->relations(match);
}

QAccessibleInterface *DelegatingAccessible::focusChild() const
{
    return m_quick->focusChild();
}

QAccessibleInterface *DelegatingAccessible::childAt(int x, int y) const
{
    return m_quick->childAt(x, y);
}

QAccessibleInterface *DelegatingAccessible::parent() const
{
    return m_quick->parent();
}

QAccessibleInterface *DelegatingAccessible::child(int index) const
{
    return m_quick->child(index);
}

int DelegatingAccessible::childCount() const
{
    return m_quick->childCount();
}

int DelegatingAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return m_quick->indexOfChild(child);
}

QString DelegatingAccessible::text(QAccessible::Text type) const
{
    return m_quick->text(type);
}

void DelegatingAccessible::setText(QAccessible::Text type, const QString &text)
{
    m_quick->setText(type, text);
}

QRect DelegatingAccessible::rect() const
{
    return m_quick->rect();
}

QAccessible::Role DelegatingAccessible::role() const
{
    return m_quick->role();
}

QAccessible::State DelegatingAccessible::state() const
{
    QAccessible::State state = m_quick->state();
    // isEnabled is also false when an ancestor is disabled, so a control inside a disabled parent
    // is reported as disabled too. Without an item the wrapped state goes out unchanged.
    if (m_item && !m_item->isEnabled())
        state.disabled = true;
    return state;
}

void *DelegatingAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Specialised interfaces come straight from the wrapped one, so calls on them don't pass
    // through this class.
    return m_quick->interface_cast(type);
}

}  // namespace marvu
