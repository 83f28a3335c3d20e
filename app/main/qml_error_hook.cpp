/*
 * Filters the warnings a QML engine emits and passes on those that count as errors, judged by
 * message type or by how the description begins.
 */
#include "main/qml_error_hook.h"

#include <QQmlEngine>
#include <QRegularExpression>

namespace marvu {

bool isQmlException(const QQmlError &error)
{
    // Matches "TypeError: x is undefined" and a bare "Error: x", but only at the start of the
    // description.
    static const QRegularExpression exception(QStringLiteral("^[A-Za-z]*Error: "));
    return error.messageType() == QtCriticalMsg || error.messageType() == QtFatalMsg ||
           exception.match(error.description()).hasMatch();
}

void installQmlErrorHook(QQmlEngine &engine, QObject *context, std::function<void(const QQmlError &)> handler)
{
    QObject::connect(&engine, &QQmlEngine::warnings, context, [handler = std::move(handler)](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            if (isQmlException(error))
                handler(error);
        }
    });
}

}  // namespace marvu
