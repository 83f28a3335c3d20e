/*
 * Checks how a change travels from a notifier to the providers that watch it. Values are set from
 * outside, and the builders count or log their runs, so the tests see when a rebuild happens as
 * well as what it yields. The last two tests cover the bounds of a build: its listeners end with
 * it, and watching is refused once it is over.
 */
#include "counter_notifier.h"
#include "state/notifier_provider.h"
#include "state/provider.h"
#include "state/provider_container.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <stdexcept>
#include <utility>

using marvu::NotifierProvider;
using marvu::Provider;
using marvu::ProviderContainer;
using marvu::Ref;
using marvu::test::CounterNotifier;

TEST(ProviderDependencies, ListenedWatcherRebuildsAtOnceAndUnlistenedOnNextRead)
{
    const NotifierProvider<CounterNotifier> counter;
    QStringList log;
    const Provider<int> doubled([&](Ref ref) {
        const int value = ref.watch(counter) * 2;
        log.append("build doubled " + QString::number(value));
        // The value is copied, so the hook logs the result of the build it belongs to and not that
        // of the next one.
        ref.onDispose([&log, value] { log.append("dispose doubled " + QString::number(value)); });
        return value;
    });
    int offsetBuilds = 0;
    const Provider<int> offset([&](Ref ref) {
        ++offsetBuilds;
        return ref.watch(counter) + 100;
    });

    ProviderContainer container;
    QList<int> heard;
    const auto subscription = container.listen(doubled, [&](const auto &, const int &next) { heard.append(next); });
    EXPECT_EQ(container.read(offset), 100);

    // The listened provider is disposed and rebuilt inside this call. The other one was only read,
    // so its count stays at 1 until the next read finds it stale and gives 5 + 100.
    container.notifier(counter).set(5);
    EXPECT_EQ(log, (QStringList{"build doubled 0", "dispose doubled 0", "build doubled 10"}));
    EXPECT_EQ(heard, QList<int>{10});
    EXPECT_EQ(offsetBuilds, 1);
    EXPECT_EQ(container.read(offset), 105);
    EXPECT_EQ(offsetBuilds, 2);
}

TEST(ProviderDependencies, DiamondRebuildsOnceWithConsistentInputs)
{
    const NotifierProvider<CounterNotifier> source;
    const Provider<int> plusOne([&](Ref ref) { return ref.watch(source) + 1; });
    const Provider<int> timesTen([&](Ref ref) { return ref.watch(source) * 10; });
    int joinedBuilds = 0;
    const Provider<std::pair<int, int>> joined([&](Ref ref) {
        ++joinedBuilds;
        return std::pair(ref.watch(plusOne), ref.watch(timesTen));
    });

    ProviderContainer container;
    QList<std::pair<int, int>> heard;
    const auto subscription = container.listen(joined, [&](const auto &, const auto &next) { heard.append(next); });
    container.notifier(source).set(1);
    // The change arrives by two paths but is announced once, as 0 + 1 becoming 2 and 0 * 10
    // becoming 10. A rebuild for each path would make three builds in all and could announce a
    // mixed pair such as {2, 0}.
    EXPECT_EQ(heard, (QList<std::pair<int, int>>{{2, 10}}));
    EXPECT_EQ(joinedBuilds, 2);
}

TEST(ProviderDependencies, ListenerOfABuildEndsWithThatBuild)
{
    const NotifierProvider<CounterNotifier> counter;
    int builds = 0;
    QStringList heard;
    const Provider<int> follower([&](Ref ref) {
        const int build = ++builds;
        ref.listen(counter, [&heard, build](const auto &, const int &next) {
            heard.append(QString("build %1 heard %2").arg(build).arg(next));
        });
        return build;
    });

    ProviderContainer container;
    container.read(follower);
    container.notifier(counter).set(1);
    container.invalidate(follower);
    // Nothing listens to this provider, so it takes this read to run the build again and register
    // the second listener. Had the first listener survived, the list would also hold "build 1
    // heard 2".
    container.read(follower);
    container.notifier(counter).set(2);
    EXPECT_EQ(heard, (QStringList{"build 1 heard 1", "build 2 heard 2"}));
}

TEST(ProviderDependencies, WatchOutsideABuildIsAnError)
{
    class WatchingLater : public CounterNotifier {
    public:
        explicit WatchingLater(const NotifierProvider<CounterNotifier> &other) : m_other(other) {}
        // By the time the container hands out the notifier its build has finished, so this watch
        // has no running build to attach to.
        void watchNow() { ref().watch(m_other); }

    private:
        const NotifierProvider<CounterNotifier> &m_other;
    };
    const NotifierProvider<CounterNotifier> other;
    const NotifierProvider<WatchingLater> watching([&] { return std::make_unique<WatchingLater>(other); });
    ProviderContainer container;
    EXPECT_THROW(container.notifier(watching).watchNow(), std::logic_error);
}
