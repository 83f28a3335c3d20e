#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QQuickItem;

namespace marvu {

// An item's accessible interface in place of the one Qt Quick made for it, which it keeps and
// answers through, adding the disabled state: Qt 6.4 reports every Quick item as enabled.
class DelegatingAccessible : public QAccessibleInterface {
public:
    // Takes over Qt Quick's interface of `item`.
    DelegatingAccessible(QQuickItem *item, QAccessibleInterface *quick);
    ~DelegatingAccessible() override;
    DelegatingAccessible(const DelegatingAccessible &) = delete;
    DelegatingAccessible &operator=(const DelegatingAccessible &) = delete;

    // Registers `accessible` over the interface Qt Quick made for its item: the accessibility cache
    // hands out the last interface registered for an object.
    static void registerOver(DelegatingAccessible *accessible);
    // Qt Quick's interface of `item`, unless one of these has taken it over already.
    static QAccessibleInterface *quickInterface(QQuickItem *item);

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

protected:
    QQuickItem *item() const { return m_item; }
    QAccessibleInterface *quick() const { return m_quick; }

private:
    QPointer<QQuickItem> m_item;
    QAccessibleInterface *m_quick;
    QAccessible::Id m_quickId;
};

}  // namespace marvu
