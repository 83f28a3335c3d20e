#pragma once

#include "theme/app_palette.h"
#include "theme/app_theme.h"
#include "theme/color_scheme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace marvu {

// The theme in force, as QML reads it: `AppThemeX.colors.primary`, `AppThemeX.palette.brand`.
// One instance per engine; C++ finds it with of() and installs a theme with apply().
class AppThemeX : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(marvu::ColorScheme colors READ colors NOTIFY themeChanged)
    Q_PROPERTY(marvu::AppPalette palette READ palette NOTIFY themeChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor textFieldFill READ textFieldFill NOTIFY themeChanged)
    Q_PROPERTY(QColor snackBarBackground READ snackBarBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor snackBarText READ snackBarText NOTIFY themeChanged)

public:
    explicit AppThemeX(QObject *parent = nullptr);

    static AppThemeX *of(QQmlEngine *engine);

    void apply(AppTheme theme);

    bool dark() const { return m_theme.colors.dark; }
    ColorScheme colors() const { return m_theme.colors; }
    // The theme's palette, or the light palette when the theme carries none.
    AppPalette palette() const;
    QColor pageBackground() const { return m_theme.pageBackground; }
    QColor textFieldFill() const { return m_theme.textFieldFill; }
    QColor snackBarBackground() const { return m_theme.snackBarBackground(); }
    QColor snackBarText() const { return m_theme.snackBarText(); }

signals:
    void themeChanged();

private:
    AppTheme m_theme;
};

}  // namespace marvu
