#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <span>

namespace marvu {

// The flag images shipped with the app, by country code.
class CountryFlags : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The lower-case codes that have an image.
    static std::span<const char *const> codes();

    // The image of a code (trimmed, any case), or an empty URL when none ships.
    Q_INVOKABLE static QUrl source(const QString &code);
};

}  // namespace marvu
