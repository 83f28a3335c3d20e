#include "fixtures/timing/virtual_timer_source.h"
#include "services/qt_connectivity_source.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace marvu;

namespace {

// The uplink key is read only while someone listens. The first reading after a listener came is
// reported, since the uplink may have moved since the listener's own reading; a reading equal to
// the last one is not.
TEST(QtConnectivitySourceTest, PollsTheUplinkOnlyWhileSomeoneListensAndReportsItsFirstReading)
{
    const auto timers = std::make_shared<fake::VirtualTimerSource>();
    int reads = 0;
    QString key = QStringLiteral("eth0|10.0.0.1");
    QtConnectivitySource source(
        [&]() -> QCoro::Task<std::optional<QString>> {
            ++reads;
            // A copy: the test's own key must outlive the reading.
            co_return QString(key);
        },
        timers);
    const auto poll = [&](int times) {
        for (int i = 0; i < times; ++i) {
            timers->advance(QtConnectivitySource::uplinkPollInterval);
            QCoreApplication::processEvents();
        }
    };
    int changes = 0;

    poll(3);
    EXPECT_EQ(reads, 0) << "nobody listens yet";

    const int first = source.subscribe([&](const QStringList &) { ++changes; });
    poll(1);
    EXPECT_EQ(changes, 1) << "the first reading";
    poll(1);
    EXPECT_EQ(changes, 1) << "the same uplink again";
    key = QStringLiteral("wlan0|192.168.1.1");
    poll(1);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(changes, 2) << "a moved default route is a change";

    source.unsubscribe(first);
    poll(3);
    EXPECT_EQ(reads, 3) << "the poll stops with its last listener";

    source.subscribe([&](const QStringList &) { ++changes; });
    poll(1);
    EXPECT_EQ(changes, 3) << "a returning listener hears the first reading, though the uplink is the last one seen";
    poll(1);
    EXPECT_EQ(changes, 3);
}

}  // namespace
