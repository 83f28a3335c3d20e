/*
 * Follows a FutureProvider through loading, data, failure, reload and disposal. The scripted loads
 * are finished by index, so a test decides when and in which order the runs end. Each AsyncValue
 * is reduced to a short text, which lets a whole history be compared as one list. Continuations
 * and disposals wait for a microtask, so a flush has to stand between completing a suspended load
 * and checking its outcome.
 */
#include "counter_notifier.h"
#include "ignore_changes.h"
#include "scripted_loads.h"
#include "state/future_provider.h"
#include "state/notifier_provider.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "utils/microtask.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

using marvu::AsyncValue;
using marvu::FutureProvider;
using marvu::NotifierProvider;
using marvu::ProviderContainer;
using marvu::Ref;
using marvu::test::CounterNotifier;
using marvu::test::flushMicrotasks;
using marvu::test::ignoreChanges;
using marvu::test::ScriptedLoads;

namespace {

// The error is tested first and so wins over data or a loading flag that may be set as well.
// "loading 1" is a reload that still holds 1; a first load has no data, and trimmed() drops the
// space left behind.
QString describe(const AsyncValue<int> &value)
{
    if (value.hasError())
        return "error " + value.errorText();
    const QString data = value.hasValue() ? QString::number(value.value()) : QString();
    return value.isLoading() ? ("loading " + data).trimmed() : "data " + data;
}

// The list is captured by reference and must outlive the subscription.
auto describeInto(QStringList &heard)
{
    return [&heard](const auto &, const AsyncValue<int> &next) { heard.append(describe(next)); };
}

}  // namespace

TEST(FutureProvider, LoadsThenKeepsItsOutcomeAndIsNeverRetriedByItself)
{
    ScriptedLoads loads;
    const FutureProvider<int> number([&](Ref) { return loads.next(); });
    ProviderContainer container;
    QStringList heard;
    const auto subscription = container.listen(number, describeInto(heard));
    EXPECT_EQ(describe(container.read(number)), "loading");

    loads.run(0).complete(1);
    flushMicrotasks();
    EXPECT_EQ(describe(container.read(number)), "data 1");

    container.invalidate(number);
    EXPECT_EQ(describe(container.read(number)), "loading 1") << "a reload keeps the data it replaces";
    loads.run(1).fail(std::make_exception_ptr(std::runtime_error("offline")));
    flushMicrotasks();
    // A second flush gives an automatic retry the chance to start, which would raise the count to
    // 3.
    flushMicrotasks();
    EXPECT_EQ(describe(container.read(number)), "error offline");
    EXPECT_EQ(loads.count(), 2) << "a failure stays until somebody invalidates";

    // The first "loading" is missing because the listener hears changes only, not the state it
    // found.
    EXPECT_EQ(heard, (QStringList{"data 1", "loading 1", "error offline"}));
}

TEST(FutureProvider, WatchedChangeRunsTheLoadAgain)
{
    const NotifierProvider<CounterNotifier> counter;
    const FutureProvider<int> squared([&](Ref ref) -> QCoro::Task<int> {
        // Watched before the first suspension, while the build is still running. Setting 3 then
        // runs the whole coroutine again, and "loading 0" keeps the old result until 9 replaces
        // it.
        const int input = ref.watch(counter);
        co_await marvu::awaitMicrotask();
        co_return input * input;
    });
    ProviderContainer container;
    QStringList heard;
    const auto subscription = container.listen(squared, describeInto(heard));
    flushMicrotasks();
    container.notifier(counter).set(3);
    flushMicrotasks();
    EXPECT_EQ(heard, (QStringList{"data 0", "loading 0", "data 9"}));
}

TEST(FutureProvider, AutoDisposesInALaterMicrotaskOnceNothingListens)
{
    ScriptedLoads loads;
    int disposals = 0;
    const FutureProvider<int> number([&](Ref ref) {
        ref.onDispose([&] { ++disposals; });
        return loads.next();
    });
    ProviderContainer container;

    auto first = container.listen(number, ignoreChanges);
    // There is no flush between this close and the next listen, so the postponed disposal finds a
    // listener again and does nothing.
    first.close();
    auto second = container.listen(number, ignoreChanges);
    flushMicrotasks();
    EXPECT_EQ(disposals, 0) << "a listener that comes back in the same turn keeps the state";
    EXPECT_EQ(loads.count(), 1);

    second.close();
    flushMicrotasks();
    EXPECT_EQ(disposals, 1);

    EXPECT_EQ(describe(container.read(number)), "loading") << "the next use loads afresh";
    EXPECT_EQ(loads.count(), 2);
    flushMicrotasks();
    EXPECT_EQ(disposals, 2) << "a read alone keeps nothing alive";

    loads.run(0).complete(0);
    loads.run(1).complete(0);
    flushMicrotasks();
}

TEST(FutureProvider, OutcomeOfASupersededOrDisposedRunIsDropped)
{
    ScriptedLoads loads;
    QList<bool> aliveAfterLoad;
    const FutureProvider<int> number([&](Ref ref) -> QCoro::Task<int> {
        const int value = co_await loads.next();
        aliveAfterLoad.append(ref.isAlive());
        co_return value;
    });
    ProviderContainer container;
    QStringList heard;
    auto subscription = container.listen(number, describeInto(heard));

    // The provider has a listener, so this rebuilds at once and starts run 1 while run 0 is still
    // waiting.
    container.invalidate(number);
    loads.run(1).complete(2);
    flushMicrotasks();
    // The older run finishes last. Its coroutine still resumes, but its 1 must not overwrite the 2
    // already stored.
    loads.run(0).complete(1);
    flushMicrotasks();
    EXPECT_EQ(describe(container.read(number)), "data 2");

    container.invalidate(number);
    subscription.close();
    flushMicrotasks();
    loads.run(2).complete(3);
    flushMicrotasks();

    EXPECT_EQ(heard, (QStringList{"loading", "data 2", "loading 2"}));
    // The entries follow the order of completion, not of start: run 1 was current, run 0
    // superseded and run 2 disposed.
    EXPECT_EQ(aliveAfterLoad, (QList<bool>{true, false, false}));
}

TEST(FutureProvider, OverrideReplacesTheLoad)
{
    const FutureProvider<int> number([](Ref) -> QCoro::Task<int> { co_return 1; });
    ProviderContainer container({number.overrideWith([](Ref) -> QCoro::Task<int> { co_return 99; })});
    const auto subscription = container.listen(number, ignoreChanges);
    EXPECT_EQ(describe(container.read(number)), "data 99");
}
