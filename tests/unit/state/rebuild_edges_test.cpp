/*
 * Covers the awkward moments of a rebuild and of teardown: a listener reading the provider that is
 * just announcing, a watcher whose source failed and recovered, and work left over from an older
 * build. A listener, token or dispose hook records what holds at that very moment, and the test
 * compares the record afterwards. The last test checks that the root scope can still be found
 * while its container is being torn down.
 */
#include "counter_notifier.h"
#include "state/notifier.h"
#include "state/notifier_provider.h"
#include "state/provider.h"
#include "state/provider_container.h"
#include "state/root_scope.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <stdexcept>
#include <vector>

using marvu::AliveToken;
using marvu::NotifierProvider;
using marvu::Provider;
using marvu::ProviderContainer;
using marvu::Ref;
using marvu::RootScope;
using marvu::test::CounterNotifier;

namespace {

TEST(ProviderRebuild, ListenersReadingTheProviderGetTheNewValue)
{
    const NotifierProvider<CounterNotifier> counter;
    const Provider<int> doubled([&](Ref ref) { return ref.watch(counter) * 2; });
    ProviderContainer container;
    QStringList heard;
    const auto subscription = container.listen(doubled, [&](const auto &, const int &next) {
        // An exception here is turned into text, so it shows up in the comparison and does not
        // escape through set().
        try {
            heard.append(QStringLiteral("%1 read %2").arg(next).arg(container.read(doubled)));
        } catch (const std::exception &error) {
            heard.append(QString::fromUtf8(error.what()));
        }
    });

    container.notifier(counter).set(5);
    EXPECT_EQ(heard, QStringList{"10 read 10"});
}

TEST(ProviderRebuild, WatcherOfAFailedProviderRebuildsWhenItIsRepaired)
{
    bool broken = true;
    const Provider<int> source([&](Ref) {
        if (broken)
            throw std::runtime_error("source unavailable");
        return 7;
    });
    const Provider<int> watcher([&](Ref ref) {
        try {
            // This throws the source's error, yet the dependency has to be recorded all the same.
            // Without it the watcher would stay at -1 after the repair.
            return ref.watch(source);
        } catch (const std::runtime_error &) {
            return -1;
        }
    });
    ProviderContainer container;
    QList<int> heard;
    const auto subscription = container.listen(watcher, [&](const auto &, const int &next) { heard.append(next); },
                                               marvu::ListenStart::fireImmediately);

    broken = false;
    // Clearing the flag changes nothing by itself, because the failure is stored. Invalidating the
    // source rebuilds it and then its listened watcher, which takes -1 to 7.
    container.invalidate(source);
    EXPECT_EQ(heard, (QList<int>{-1, 7}));
}

// Keeps the alive token of each of its builds.
class TokenKeepingNotifier : public marvu::Notifier<int> {
public:
    TokenKeepingNotifier(const NotifierProvider<CounterNotifier> &input, std::vector<AliveToken> &tokens)
        : m_input(input), m_tokens(tokens)
    {
    }

protected:
    int build() override
    {
        // Stored in the test's own vector, so a token can still be asked after its build has been
        // superseded.
        m_tokens.push_back(aliveToken());
        // Watching the input makes set(1) run this build again, which adds the second token.
        return ref().watch(m_input);
    }

private:
    const NotifierProvider<CounterNotifier> &m_input;
    std::vector<AliveToken> &m_tokens;
};

TEST(ProviderRebuild, WorkOfASupersededNotifierBuildIsNoLongerAlive)
{
    const NotifierProvider<CounterNotifier> input;
    std::vector<AliveToken> tokens;
    const NotifierProvider<TokenKeepingNotifier> keeping(
        [&] { return std::make_unique<TokenKeepingNotifier>(input, tokens); });
    ProviderContainer container;
    const auto subscription = container.listen(keeping, [](const auto &, const int &) {});

    container.notifier(input).set(1);
    // Stops the test here if there was no second build, since the lines below index both tokens.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_FALSE(tokens[0].isAlive());
    EXPECT_TRUE(tokens[1].isAlive());
}

TEST(RootScope, StaysCurrentWhileItsContainerIsTornDown)
{
    QStringList seen;
    const Provider<int> withHook([&](Ref ref) {
        ref.onDispose([&seen] {
            // The hook runs while a destructor is at work, where an escaping exception could end
            // the program. The outcome is recorded instead.
            try {
                RootScope::current();
                seen.append(QStringLiteral("current"));
            } catch (const std::logic_error &) {
                seen.append(QStringLiteral("none"));
            }
        });
        return 1;
    });
    {
        RootScope scope;
        // Providers are built on first read, so without this one the hook would never be
        // registered.
        scope.container().read(withHook);
    }
    EXPECT_EQ(seen, QStringList{"current"});
    EXPECT_THROW(RootScope::current(), std::logic_error);
}

}  // namespace
