/*
 * These tests pin down how containers deliver provider values: what a listener hears and when it
 * stops, how an override stays within one container, and when the root scope exists. Each test
 * builds its own providers and containers, so nothing carries over except the error hook and the
 * root scope, which are reached through static calls and must be left cleared.
 */
#include "counter_notifier.h"
#include "state/notifier_provider.h"
#include "state/provider.h"
#include "state/provider_container.h"
#include "state/root_scope.h"
#include "utils/uncaught_error_hook.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

using marvu::ListenStart;
using marvu::NotifierProvider;
using marvu::Provider;
using marvu::ProviderContainer;
using marvu::ProviderSubscription;
using marvu::Ref;
using marvu::RootScope;
using marvu::test::CounterNotifier;

TEST(ProviderSubscription, FireImmediatelyThenChangesUntilClosed)
{
    const NotifierProvider<CounterNotifier> counter;
    ProviderContainer container;
    QList<std::pair<std::optional<int>, int>> heard;
    auto subscription = container.listen(
        counter, [&](const std::optional<int> &previous, const int &next) { heard.append({previous, next}); },
        ListenStart::fireImmediately);
    container.notifier(counter).set(4);
    // Closing comes between the two writes: 4 must be heard and 5 must not, although the container
    // and its notifier live on.
    subscription.close();
    container.notifier(counter).set(5);
    EXPECT_EQ(heard, (QList<std::pair<std::optional<int>, int>>{{std::nullopt, 0}, {0, 4}}));
    EXPECT_FALSE(subscription.isActive());
}

TEST(ProviderSubscription, ThrowingListenerIsReportedAndTheOthersStillHear)
{
    QStringList reported;
    marvu::UncaughtErrorHook::set([&](std::exception_ptr) { reported.append("reported"); });
    const NotifierProvider<CounterNotifier> counter;
    ProviderContainer container;
    int heard = 0;
    const auto throwing = container.listen(counter, [](const auto &, const int &) { throw std::runtime_error("bad"); });
    const auto counting = container.listen(counter, [&](const auto &, const int &) { ++heard; });
    container.notifier(counter).set(1);
    // The hook's lambda holds a reference to the local list, so it is cleared before that list
    // goes out of scope.
    marvu::UncaughtErrorHook::set({});
    EXPECT_EQ(reported, QStringList{"reported"});
    EXPECT_EQ(heard, 1);
}

TEST(ProviderSubscription, OutlivingItsContainerIsSafe)
{
    const NotifierProvider<CounterNotifier> counter;
    // Declared outside the block so that it is still there after the container's destructor has
    // run; the later close() must then be harmless.
    ProviderSubscription subscription;
    {
        ProviderContainer container;
        subscription = container.listen(counter, [](const auto &, const int &) {});
        EXPECT_TRUE(subscription.isActive());
    }
    EXPECT_FALSE(subscription.isActive());
    subscription.close();
}

TEST(ProviderOverride, ReplacesAServiceInOneContainerOnly)
{
    struct Service {
        virtual ~Service() = default;
        virtual QString name() const { return "real"; }
    };
    struct FakeService : Service {
        QString name() const override { return "fake"; }
    };
    const Provider<std::shared_ptr<Service>> serviceProvider([](Ref) { return std::make_shared<Service>(); });
    // The label reaches the service through its Ref, so overriding only the service changes the
    // label as well, in that container alone.
    const Provider<QString> labelProvider([&](Ref ref) { return ref.watch(serviceProvider)->name(); });

    ProviderContainer real;
    ProviderContainer faked({serviceProvider.overrideWithValue(std::make_shared<FakeService>())});
    EXPECT_EQ(real.read(labelProvider), "real");
    EXPECT_EQ(faked.read(labelProvider), "fake");
}

TEST(RootScope, IsTheOneContainerViewModelsFind)
{
    EXPECT_THROW(RootScope::current(), std::logic_error);
    {
        RootScope scope;
        EXPECT_EQ(&RootScope::current(), &scope.container());
        // A second scope is refused while the first lives, and the refusal must not disturb the
        // first. Once the block ends, current() throws again.
        EXPECT_THROW(RootScope second, std::logic_error);
    }
    EXPECT_THROW(RootScope::current(), std::logic_error);
}
