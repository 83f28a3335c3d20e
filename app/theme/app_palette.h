#pragma once

#include "theme/theme_extension.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// The brand and status colours of a theme, read by the screens beside the colour scheme.
class AppPalette : public ThemeExtension {
    Q_GADGET
    QML_VALUE_TYPE(appPalette)
    Q_PROPERTY(QColor brandDeep MEMBER brandDeep CONSTANT)
    Q_PROPERTY(QColor brand MEMBER brand CONSTANT)
    Q_PROPERTY(QColor brandAccent MEMBER brandAccent CONSTANT)
    Q_PROPERTY(QColor vipColor MEMBER vipColor CONSTANT)
    Q_PROPERTY(QColor svipColor MEMBER svipColor CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)

public:
    QColor brandDeep;
    QColor brand;
    QColor brandAccent;
    QColor vipColor;
    QColor svipColor;
    QColor success;
    QColor warning;
    QColor danger;
    QColor divider;
    QColor shadow;

    static AppPalette light();
    static AppPalette dark();

    std::shared_ptr<const ThemeExtension> lerp(const ThemeExtension *other, double t) const override;

    bool operator==(const AppPalette &other) const;
};

// The toolkit's linear colour interpolation: each ARGB channel a + (b - a) * t, truncated and clamped.
QColor lerpColor(const QColor &a, const QColor &b, double t);

}  // namespace marvu
