#pragma once

#include "models/theme_mode.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace marvu {

// SettingsScreen's state: which language and theme are chosen. It changes nothing itself: a tap
// goes to the locale and theme notifiers, which apply and store the choice (also when it is the
// one already chosen). `themeMode` is "system", "light" or "dark".
class SettingsScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool englishSelected READ englishSelected NOTIFY changed)
    Q_PROPERTY(bool chineseSelected READ chineseSelected NOTIFY changed)
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)

public:
    explicit SettingsScreenModel(QObject *parent = nullptr);

    bool englishSelected() const;
    bool chineseSelected() const;
    QString themeMode() const { return themeModeName(m_themeMode); }

    // "en" or "zh".
    Q_INVOKABLE void chooseLanguage(const QString &languageCode);
    Q_INVOKABLE void chooseTheme(const QString &mode);

signals:
    void changed();

protected:
    void started() override;

private:
    // The language of the locale after the usual replacement of old codes ("iw" reads as "he").
    QString normalizedLanguage() const;

    ThemeMode m_themeMode = ThemeMode::System;
    ProviderSubscription m_themeWatch;
};

}  // namespace marvu
