#pragma once

#include "theme/app_palette.h"
#include "theme/app_theme.h"
#include "theme/color_scheme.h"
#include "theme/status_text_colors.h"

#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQmlEngine;

namespace marvu {

// The theme in force, as QML reads it: `AppThemeX.colors.primary`, `AppThemeX.palette.brand`.
// One instance per engine; C++ finds it with of() and installs a theme with apply(), or blends over
// to it with animateTo(), which announces every step so each colour bound in QML follows.
class AppThemeX : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(marvu::ColorScheme colors READ colors NOTIFY themeChanged)
    Q_PROPERTY(marvu::AppPalette palette READ palette NOTIFY themeChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor textFieldFill READ textFieldFill NOTIFY themeChanged)
    Q_PROPERTY(marvu::StatusTextColors statusText READ statusText NOTIFY themeChanged)
    Q_PROPERTY(QColor snackBarBackground READ snackBarBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor snackBarText READ snackBarText NOTIFY themeChanged)
    Q_PROPERTY(QColor snackBarAction READ snackBarAction NOTIFY themeChanged)

public:
    static constexpr std::chrono::milliseconds transitionDuration{200};

    explicit AppThemeX(QObject *parent = nullptr);

    static AppThemeX *of(QQmlEngine *engine);

    // Shows the theme at once, ending a blend that is under way.
    void apply(AppTheme theme);
    // Blends from the theme shown now (a blend under way included) to this one over the transition.
    void animateTo(AppTheme theme);
    // Whether the theme applied last, the end of a blend under way, is dark.
    bool targetDark() const { return m_target.colors.dark; }

    bool dark() const { return m_theme.colors.dark; }
    ColorScheme colors() const { return m_theme.colors; }
    // The theme's palette, or the light palette when the theme carries none.
    AppPalette palette() const;
    QColor pageBackground() const { return m_theme.pageBackground; }
    QColor textFieldFill() const { return m_theme.textFieldFill; }
    StatusTextColors statusText() const { return m_theme.statusText; }
    QColor snackBarBackground() const { return m_theme.snackBarBackground(); }
    QColor snackBarText() const { return m_theme.snackBarText(); }
    QColor snackBarAction() const { return m_theme.snackBarAction(); }

signals:
    void themeChanged();

private:
    void showBlend(double t);

    AppTheme m_theme;
    AppTheme m_origin;
    AppTheme m_target;
    QVariantAnimation m_transition;
};

}  // namespace marvu
