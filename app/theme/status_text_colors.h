#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// The colours for text that carries a status. The palette's status hues stay the colours of icons,
// borders, dots and fills; on the light page several of them are too pale for text, and white is too
// light on the danger and success fills, so text takes these readable shades instead.
struct StatusTextColors {
    Q_GADGET
    QML_VALUE_TYPE(statusTextColors)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor vip MEMBER vip CONSTANT)
    Q_PROPERTY(QColor svip MEMBER svip CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor onDanger MEMBER onDanger CONSTANT)
    Q_PROPERTY(QColor onSuccess MEMBER onSuccess CONSTANT)

public:
    // Text in a status colour on a card, on the page or on a light tint of that colour.
    QColor danger;
    QColor success;
    QColor warning;
    QColor vip;
    QColor svip;
    QColor accent;
    // Text on a fill of the palette's danger or success colour.
    QColor onDanger;
    QColor onSuccess;

    static StatusTextColors light();
    static StatusTextColors dark();

    bool operator==(const StatusTextColors &other) const = default;
};

StatusTextColors lerpStatusTextColors(const StatusTextColors &a, const StatusTextColors &b, double t);

}  // namespace marvu
