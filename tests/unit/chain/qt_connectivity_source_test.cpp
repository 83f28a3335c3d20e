#include "fixtures/timing/virtual_timer_source.h"
#include "services/qt_connectivity_source.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace marvu;

namespace {

// The uplink key is read only while someone listens, and a listener that comes back starts from a
// fresh baseline.
TEST(QtConnectivitySourceTest, PollsTheUplinkOnlyWhileSomeoneListens)
{
    const auto timers = std::make_shared<fake::VirtualTimerSource>();
    int reads = 0;
    QString key = QStringLiteral("eth0|10.0.0.1");
    QtConnectivitySource source(
        [&]() -> QCoro::Task<std::optional<QString>> {
            ++reads;
            co_return key;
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
    key = QStringLiteral("wlan0|192.168.1.1");
    poll(1);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(changes, 1) << "a moved default route is a change";

    source.unsubscribe(first);
    poll(3);
    EXPECT_EQ(reads, 2) << "the poll stops with its last listener";

    source.subscribe([&](const QStringList &) { ++changes; });
    key = QStringLiteral("eth0|10.0.0.1");
    poll(1);
    EXPECT_EQ(changes, 1) << "the first reading after a return is a baseline";
    key = QStringLiteral("wlan0|192.168.1.1");
    poll(1);
    EXPECT_EQ(changes, 2);
}

}  // namespace
