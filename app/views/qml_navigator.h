#pragma once

#include "views/navigator.h"
#include "views/page_stack_record.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// Navigator over a QML StackView: NavigatorStack.qml carries out the requests this object announces.
class QmlNavigator : public QObject, public Navigator {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    void push(const Route &route) override
    {
        m_record.pushed();
        emit pushRequested(route.page, route.properties);
    }
    Q_INVOKABLE void pop() override
    {
        m_record.popped();
        emit popRequested();
    }
    void remove(const QObject *owner) override
    {
        const qsizetype index = m_record.indexHolding(owner);
        if (index < 0)
            return;
        if (index == m_record.depth() - 1) {
            pop();
            return;
        }
        QObject *page = m_record.pageAt(index);
        m_record.removedAt(index);
        emit removeRequested(page);
    }
    void popToRoot() override
    {
        m_record.cleared();
        emit popToRootRequested();
    }
    void replace(const Route &route) override
    {
        if (m_record.depth() == 0) {
            push(route);
            return;
        }
        m_record.replaced();
        emit replaceRequested(route.page, route.properties);
    }
    QCoro::Task<void> pushAndWait(Route route) override
    {
        const Completer<void> left;
        m_record.pushed(left);
        emit pushRequested(route.page, route.properties);
        co_await left.future();
    }
    bool canPop() const override { return m_record.depth() > 0; }

    // NavigatorStack.qml: the page last pushed or put in place is this item.
    Q_INVOKABLE void shown(QObject *page) { m_record.shown(page); }

signals:
    void pushRequested(const QUrl &page, const QVariantMap &properties);
    void popRequested();
    // The page is no longer on the stack for the user: it goes with the page above it.
    void removeRequested(QObject *page);
    void popToRootRequested();
    void replaceRequested(const QUrl &page, const QVariantMap &properties);

private:
    PageStackRecord m_record;
};

}  // namespace marvu
