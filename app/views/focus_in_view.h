#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// Scrolls every list and page around the window's focused item until the item is wholly in view, so
// a keyboard user always sees where Tab has gone. One per window; it draws nothing.
class FocusInView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FocusInView(QQuickItem *parent = nullptr);

    // Scrolls the flickables around `item`, innermost first, by the least that shows it whole.
    static void bringIntoView(QQuickItem *item);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void follow(QQuickWindow *window);

    QMetaObject::Connection m_focusWatch;
};

}  // namespace marvu
