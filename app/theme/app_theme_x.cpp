#include "theme/app_theme_x.h"

#include <QQmlEngine>

namespace marvu {

AppThemeX::AppThemeX(QObject *parent) : QObject(parent), m_theme(buildLightTheme()) {}

AppThemeX *AppThemeX::of(QQmlEngine *engine)
{
    return engine->singletonInstance<AppThemeX *>(qmlTypeId("Marvu", 1, 0, "AppThemeX"));
}

void AppThemeX::apply(AppTheme theme)
{
    m_theme = std::move(theme);
    emit themeChanged();
}

AppPalette AppThemeX::palette() const
{
    if (const auto *palette = m_theme.extension<AppPalette>())
        return *palette;
    return AppPalette::light();
}

}  // namespace marvu
