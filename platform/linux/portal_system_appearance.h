#pragma once

#include "platform/system_appearance.h"

class QDBusVariant;

namespace marvu {

// Reads the colour-scheme setting of the freedesktop settings portal ("org.freedesktop.appearance",
// 1 = prefer dark) without blocking, and follows its changes. No session bus or no portal: light.
class PortalSystemAppearance : public SystemAppearance {
    Q_OBJECT

public:
    PortalSystemAppearance();

    bool prefersDark() const override { return m_prefersDark; }

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void setColorScheme(uint value);

    bool m_prefersDark = false;
};

}  // namespace marvu
