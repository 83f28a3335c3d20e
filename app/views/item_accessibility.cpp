/*
 * Replaces the accessibility interface of an item with a delegating one and announces changes of
 * its enabled state. Both setItem and componentComplete lead to takeOver, which does nothing until
 * the component is complete, so the order in which QML sets the properties does not matter.
 */
#include "views/item_accessibility.h"

#include "views/masked_text_accessible.h"

#include <QAccessible>

namespace marvu {

ItemAccessibility::ItemAccessibility(QObject *parent) : QObject(parent) {}

void ItemAccessibility::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    // Otherwise the former item's changes would be announced as the new one's.
    QObject::disconnect(m_enabledWatch);
    m_item = item;
    if (m_item)
        m_enabledWatch = connect(m_item, &QQuickItem::enabledChanged, this, &ItemAccessibility::announceEnabled);
    emit itemChanged();
    takeOver();
}

void ItemAccessibility::setMasked(bool masked)
{
    if (masked == m_masked)
        return;
    m_masked = masked;
    emit maskedChanged();
}

void ItemAccessibility::componentComplete()
{
    m_complete = true;
    takeOver();
}

// Once the whole component is made, so that Qt Quick's interface of the item exists with its role.
void ItemAccessibility::takeOver()
{
    if (!m_complete)
        return;
    QAccessibleInterface *quick = DelegatingAccessible::quickInterface(m_item);
    if (!quick)
        return;
    DelegatingAccessible::registerOver(m_masked ? new MaskedTextAccessible(m_item, quick)
                                                : new DelegatingAccessible(m_item, quick));
}

void ItemAccessibility::announceEnabled()
{
    QAccessible::State changed;
    // The event's state names the bits that changed, not their new values, so disabled is set for
    // enabling as well.
    changed.disabled = true;
    QAccessibleStateChangeEvent event(m_item, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace marvu
