#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// The control that had the keyboard when a page was covered by another, given the keyboard back
// once the page is on top again: a keyboard user goes on from the control that opened the page
// instead of from the window's first one.
class CoveredPageFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // `page` is about to be covered: the window's focused item is kept for it.
    Q_INVOKABLE void covering(QQuickItem *page);
    // `page` is on top again: the keyboard goes back to its kept item if that still shows and takes
    // input, else to the page's first control. Nothing when no item was kept for it.
    Q_INVOKABLE void revealed(QQuickItem *page);

private:
    struct Kept {
        QPointer<QQuickItem> page;
        QPointer<QQuickItem> focus;
        Qt::FocusReason reason = Qt::OtherFocusReason;
    };

    void forgetGonePages();

    QList<Kept> m_kept;
};

}  // namespace marvu
