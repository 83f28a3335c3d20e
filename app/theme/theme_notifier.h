#pragma once

#include "theme/theme_mode.h"

#include <QObject>

namespace marvu {

class PreferencesStore;

// The user's choice between following the system, light and dark, kept under "themeMode".
// The state starts as System so the first frame never waits; the choice stored at start is applied one
// event-loop turn later and then wins, even over a setTheme made in between.
class ThemeNotifier : public QObject {
    Q_OBJECT

public:
    static inline const QString preferenceKey = QStringLiteral("themeMode");

    explicit ThemeNotifier(PreferencesStore &preferences, QObject *parent = nullptr);

    ThemeMode state() const { return m_state; }

    // Takes effect at once; the write that follows may throw StoreError.
    void setTheme(ThemeMode mode);

signals:
    void stateChanged(marvu::ThemeMode mode);

private:
    void setState(ThemeMode mode);

    PreferencesStore &m_preferences;
    ThemeMode m_state = ThemeMode::System;
};

}  // namespace marvu
