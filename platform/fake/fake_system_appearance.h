#pragma once

#include "platform/system_appearance.h"

namespace marvu {

// A desktop preference the test sets by hand.
class FakeSystemAppearance : public SystemAppearance {
    Q_OBJECT

public:
    using SystemAppearance::SystemAppearance;

    bool prefersDark() const override { return m_prefersDark; }

    void setPrefersDark(bool dark)
    {
        if (dark == m_prefersDark)
            return;
        m_prefersDark = dark;
        emit changed();
    }

private:
    bool m_prefersDark = false;
};

}  // namespace marvu
