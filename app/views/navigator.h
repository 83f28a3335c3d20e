#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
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
    // Takes the page that is `owner` or holds it (its view model, say) off the stack wherever it
    // is, leaving the pages above it in place; nothing when no pushed page holds it.
    virtual void remove(const QObject *owner) = 0;
    virtual void popToRoot() = 0;
    // Puts the page in place of the top one.
    virtual void replace(const Route &route) = 0;
    // Pushes the page and completes once it has left the stack: popped, replaced or cleared.
    virtual QCoro::Task<void> pushAndWait(Route route) = 0;
    // Whether a page sits above the root, so that popping leaves the current page.
    virtual bool canPop() const = 0;
};

}  // namespace marvu
