#pragma once

#include <QUrl>
#include <QVariantMap>

namespace marvu {

// A page to show: the QML document and the initial values of its properties.
struct Route {
    QUrl page;
    QVariantMap properties;
};

// The page stack, as view models see it.
class Navigator {
public:
    virtual ~Navigator() = default;
    virtual void push(const Route &route) = 0;
    virtual void pop() = 0;
    virtual void popToRoot() = 0;
};

}  // namespace marvu
