#include "views/masked_text_accessibility.h"

#include "views/masked_text_accessible.h"

#include <QAccessible>

namespace marvu {

MaskedTextAccessibility::MaskedTextAccessibility(QObject *parent) : QObject(parent) {}

void MaskedTextAccessibility::setField(QQuickItem *field)
{
    if (field == m_field)
        return;
    m_field = field;
    emit fieldChanged();
    mask();
}

void MaskedTextAccessibility::componentComplete()
{
    m_complete = true;
    mask();
}

// The accessibility cache hands out the last interface registered for an object, so the masking
// one is registered over the one Qt Quick made, which it keeps for everything but the text.
void MaskedTextAccessibility::mask()
{
    if (!m_complete || !m_field)
        return;
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(m_field);
    if (!current || dynamic_cast<MaskedTextAccessible *>(current))
        return;
    QAccessible::registerAccessibleInterface(new MaskedTextAccessible(m_field, current));
}

}  // namespace marvu
