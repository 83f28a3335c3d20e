/*
 * Swaps the shown theme at once or through a 200 ms animation. Either way a running animation is
 * stopped first, so its old steps cannot overwrite the new theme. Each replacement is followed by
 * themeChanged, which makes QML read the colours again.
 */
#include "theme/app_theme_x.h"

#include <QQmlEngine>

namespace marvu {

AppThemeX::AppThemeX(QObject *parent) : QObject(parent), m_theme(buildLightTheme()), m_target(m_theme)
{
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    m_transition.setDuration(int(transitionDuration.count()));
    connect(&m_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { showBlend(value.toDouble()); });
}

AppThemeX *AppThemeX::of(QQmlEngine *engine)
{
    return engine->singletonInstance<AppThemeX *>(qmlTypeId("Marvu", 1, 0, "AppThemeX"));
}

void AppThemeX::apply(AppTheme theme)
{
    m_transition.stop();
    m_target = theme;
    m_theme = std::move(theme);
    emit themeChanged();
}

void AppThemeX::animateTo(AppTheme theme)
{
    m_transition.stop();
    m_origin = m_theme;
    m_target = std::move(theme);
    m_transition.start();
}

void AppThemeX::showBlend(double t)
{
    // The last step takes the target whole, so extensions that only the target carries arrive too.
    m_theme = t >= 1.0 ? m_target : lerpTheme(m_origin, m_target, t);
    emit themeChanged();
}

AppPalette AppThemeX::palette() const
{
    if (const auto *palette = m_theme.extension<AppPalette>())
        return *palette;
    return AppPalette::light();
}

}  // namespace marvu
