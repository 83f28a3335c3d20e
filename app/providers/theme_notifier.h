#pragma once

#include "models/theme_mode.h"
#include "state/notifier.h"
#include "state/notifier_provider.h"

#include <QString>

#include <memory>

namespace marvu {

class PreferencesStore;

// The user's choice between following the system, light and dark, kept under "themeMode".
// The state starts as System so the first frame never waits; the choice stored at start is applied
// one microtask later and then wins, even over a setTheme made in between.
class ThemeNotifier : public Notifier<ThemeMode> {
public:
    static inline const QString preferenceKey = QStringLiteral("themeMode");

    // Takes effect at once, then is stored; a failed write is logged at W and never thrown.
    void setTheme(ThemeMode mode);

protected:
    ThemeMode build() override;

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

// Watched by the root view; read by the connection engine for the client configuration.
inline const NotifierProvider<ThemeNotifier> themeProvider;

}  // namespace marvu
