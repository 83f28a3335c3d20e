#pragma once

#include "views/delegating_accessible.h"

namespace marvu {

// What a screen reader reads of a text field that masks its text: everything as Qt Quick gives it,
// except the text itself, which is the field's displayText ("•••"), as the platform's convention for
// password fields asks. Qt Quick's own interface hands the field's clear text to the whole bus.
class MaskedTextAccessible : public DelegatingAccessible, public QAccessibleTextInterface {
public:
    using DelegatingAccessible::DelegatingAccessible;

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QString shownText() const;
    QAccessibleTextInterface *quickText() const;
};

}  // namespace marvu
