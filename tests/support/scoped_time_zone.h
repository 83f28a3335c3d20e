#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace marvu::test {

// Runs the test in another system time zone ("Asia/Shanghai", "UTC-6" style TZ values) and restores
// the previous one.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

}  // namespace marvu::test
