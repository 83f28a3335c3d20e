#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QQuickItem;

namespace marvu {

// What a screen reader reads of a text field that masks its text: everything as Qt Quick gives it,
// except the text itself, which is the field's displayText ("•••"), as the platform's convention for
// password fields asks. Qt Quick's own interface hands the field's clear text to the whole bus.
class MaskedTextAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    // Takes over Qt Quick's interface of `field`, which it keeps for everything else.
    MaskedTextAccessible(QQuickItem *field, QAccessibleInterface *quick);
    ~MaskedTextAccessible() override;
    MaskedTextAccessible(const MaskedTextAccessible &) = delete;
    MaskedTextAccessible &operator=(const MaskedTextAccessible &) = delete;

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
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

    QPointer<QQuickItem> m_field;
    QAccessibleInterface *m_quick;
    QAccessible::Id m_quickId;
};

}  // namespace marvu
