#pragma once

#include <QList>
#include <QQmlError>

#include <functional>

class QObject;
class QQmlEngine;

namespace marvu {

// Whether a QML report is an error rather than a routine warning: a script exception ("TypeError:
// ...", "Error: ...") is; an unassignable value or a binding loop is not, so a warning that repeats on
// every frame never becomes a crash report per frame.
bool isQmlException(const QQmlError &error);

// Hands every QML exception the engine reports to `handler` while `context` lives; routine warnings
// keep going to standard error as before.
void installQmlErrorHook(QQmlEngine &engine, QObject *context, std::function<void(const QQmlError &)> handler);

}  // namespace marvu
