#include "views/masked_text_accessible.h"

#include <QQuickItem>

namespace marvu {

MaskedTextAccessible::MaskedTextAccessible(QQuickItem *field, QAccessibleInterface *quick)
    : m_field(field), m_quick(quick), m_quickId(QAccessible::uniqueId(quick))
{
}

// The cache forgets Qt Quick's interface once the field has this one, so it goes with this one.
MaskedTextAccessible::~MaskedTextAccessible()
{
    QAccessible::deleteAccessibleInterface(m_quickId);
}

bool MaskedTextAccessible::isValid() const
{
    return m_field && m_quick->isValid();
}

QObject *MaskedTextAccessible::object() const
{
    return m_field;
}

QWindow *MaskedTextAccessible::window() const
{
    return m_quick->window();
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>> MaskedTextAccessible::relations(QAccessible::Relation match) const
{
    return m_quick->relations(match);
}

QAccessibleInterface *MaskedTextAccessible::focusChild() const
{
    return m_quick->focusChild();
}

QAccessibleInterface *MaskedTextAccessible::childAt(int x, int y) const
{
    return m_quick->childAt(x, y);
}

QAccessibleInterface *MaskedTextAccessible::parent() const
{
    return m_quick->parent();
}

QAccessibleInterface *MaskedTextAccessible::child(int index) const
{
    return m_quick->child(index);
}

int MaskedTextAccessible::childCount() const
{
    return m_quick->childCount();
}

int MaskedTextAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return m_quick->indexOfChild(child);
}

QString MaskedTextAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return shownText();
    const QString quick = m_quick->text(type);
    // Qt Quick drops the name of a field in password mode; the field's hint is its visible label.
    if (type == QAccessible::Name && quick.isEmpty() && m_field)
        return m_field->property("placeholderText").toString();
    return quick;
}

void MaskedTextAccessible::setText(QAccessible::Text type, const QString &text)
{
    m_quick->setText(type, text);
}

QRect MaskedTextAccessible::rect() const
{
    return m_quick->rect();
}

QAccessible::Role MaskedTextAccessible::role() const
{
    return m_quick->role();
}

QAccessible::State MaskedTextAccessible::state() const
{
    QAccessible::State state = m_quick->state();
    state.passwordEdit = m_field && m_field->property("echoMode").toInt() != 0;
    return state;
}

void *MaskedTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return m_quick->interface_cast(type);
}

void MaskedTextAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    if (QAccessibleTextInterface *quick = quickText()) {
        quick->selection(selectionIndex, startOffset, endOffset);
        return;
    }
    *startOffset = *endOffset = 0;
}

int MaskedTextAccessible::selectionCount() const
{
    QAccessibleTextInterface *quick = quickText();
    return quick ? quick->selectionCount() : 0;
}

void MaskedTextAccessible::addSelection(int startOffset, int endOffset)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->addSelection(startOffset, endOffset);
}

void MaskedTextAccessible::removeSelection(int selectionIndex)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->removeSelection(selectionIndex);
}

void MaskedTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->setSelection(selectionIndex, startOffset, endOffset);
}

int MaskedTextAccessible::cursorPosition() const
{
    QAccessibleTextInterface *quick = quickText();
    return quick ? quick->cursorPosition() : 0;
}

void MaskedTextAccessible::setCursorPosition(int position)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->setCursorPosition(position);
}

QString MaskedTextAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = shownText();
    if (startOffset < 0 || endOffset < startOffset)
        return {};
    return shown.mid(startOffset, endOffset - startOffset);
}

int MaskedTextAccessible::characterCount() const
{
    return int(shownText().size());
}

QRect MaskedTextAccessible::characterRect(int offset) const
{
    QAccessibleTextInterface *quick = quickText();
    return quick ? quick->characterRect(offset) : QRect();
}

int MaskedTextAccessible::offsetAtPoint(const QPoint &point) const
{
    QAccessibleTextInterface *quick = quickText();
    return quick ? quick->offsetAtPoint(point) : -1;
}

void MaskedTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->scrollToSubstring(startIndex, endIndex);
}

QString MaskedTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    if (QAccessibleTextInterface *quick = quickText())
        return quick->attributes(offset, startOffset, endOffset);
    *startOffset = *endOffset = offset;
    return {};
}

QString MaskedTextAccessible::shownText() const
{
    return m_field ? m_field->property("displayText").toString() : QString();
}

QAccessibleTextInterface *MaskedTextAccessible::quickText() const
{
    return m_quick->textInterface();
}

}  // namespace marvu
