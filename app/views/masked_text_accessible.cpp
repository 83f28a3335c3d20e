/*
 * Answers screen readers for a text field with the text it displays, and passes the rest to Qt
 * Quick's interface. Whatever carries text, meaning the value, ranges and character count, comes
 * from shownText, while cursor, selection and geometry go through quickText. Each call reads the
 * field afresh, so nothing is cached, and a missing item or text interface gives a neutral answer.
 */
#include "views/masked_text_accessible.h"

#include <QQuickItem>

namespace marvu {

QString MaskedTextAccessible::text(QAccessible::Text type) const
{
    // Answered before the base class is asked, so the clear value is never fetched here.
    if (type == QAccessible::Value)
        return shownText();
    const QString quickText = DelegatingAccessible::text(type);
    // Qt Quick drops the name of a field in password mode; the field's hint is its visible label.
    if (type == QAccessible::Name && quickText.isEmpty() && item())
        return item()->property("placeholderText").toString();
    return quickText;
}

QAccessible::State MaskedTextAccessible::state() const
{
    QAccessible::State state = DelegatingAccessible::state();
    // An echoMode of 0 is normal, unmasked echo; any other mode marks the field as a password
    // field. The base's flag is overwritten either way.
    state.passwordEdit = item() && item()->property("echoMode").toInt() != 0;
    return state;
}

void *MaskedTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the text interface is a second base class at its own address within the
    // object, and a void pointer to the object itself would be read wrongly.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return DelegatingAccessible::interface_cast(type);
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

// Offsets count in the shown text, with endOffset exclusive: 1 to 3 of "•••" gives "••". A
// negative or reversed range gives an empty text, and mid cuts off an end beyond the text.
QString MaskedTextAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = shownText();
    if (startOffset < 0 || endOffset < startOffset)
        return {};
    return shown.mid(startOffset, endOffset - startOffset);
}

int MaskedTextAccessible::characterCount() const
{
    // Counted on the same string that text() cuts from, so the count and the ranges agree.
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
    // -1 says that no character lies at the point, since 0 would name the first one.
    return quick ? quick->offsetAtPoint(point) : -1;
}

void MaskedTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->scrollToSubstring(startIndex, endIndex);
}

QString MaskedTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // Without Qt Quick's text interface, the answer is an empty run at the offset; both out
    // parameters are still set.
    if (QAccessibleTextInterface *quick = quickText())
        return quick->attributes(offset, startOffset, endOffset);
    *startOffset = *endOffset = offset;
    return {};
}

QString MaskedTextAccessible::shownText() const
{
    return item() ? item()->property("displayText").toString() : QString();
}

QAccessibleTextInterface *MaskedTextAccessible::quickText() const
{
    // May be null, so each caller tests it before use.
    return quick()->textInterface();
}

}  // namespace marvu
