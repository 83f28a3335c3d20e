#pragma once

#include "views/navigator.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// Navigator over a QML StackView: NavigatorStack.qml carries out the requests this object announces.
class QmlNavigator : public QObject, public Navigator {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    void push(const Route &route) override { emit pushRequested(route.page, route.properties); }
    void pop() override { emit popRequested(); }
    void popToRoot() override { emit popToRootRequested(); }

signals:
    void pushRequested(const QUrl &page, const QVariantMap &properties);
    void popRequested();
    void popToRootRequested();
};

}  // namespace marvu
