/*
 * Checks that a family hands out one provider for each key and lets go of the key once its state
 * is gone. Calling the family yields the provider, while the containers hold the state.
 * Declarations are logged or counted to show whether a key was reused or made anew, and
 * flushMicrotasks gives pending loads and postponed disposals their turn.
 */
#include "ignore_changes.h"
#include "state/future_provider.h"
#include "state/provider_container.h"
#include "state/provider_family.h"
#include "support/run_task.h"
#include "utils/microtask.h"

#include <gtest/gtest.h>

#include <QStringList>

using marvu::FutureProvider;
using marvu::ProviderContainer;
using marvu::ProviderFamily;
using marvu::Ref;
using marvu::test::flushMicrotasks;
using marvu::test::ignoreChanges;

TEST(ProviderFamily, EachKeyHasItsOwnStateAndIsDisposedOnItsOwn)
{
    QStringList log;
    const ProviderFamily<FutureProvider<QString>, QString> greeting([&log](const QString &name) {
        log.append("declare " + name);
        return FutureProvider<QString>([&log, name](Ref ref) -> QCoro::Task<QString> {
            ref.onDispose([&log, name] { log.append("dispose " + name); });
            co_await marvu::awaitMicrotask();
            co_return "hello " + name;
        });
    });
    // Equal addresses prove that the second call returned the stored provider and not an equal
    // copy.
    EXPECT_EQ(&greeting("ann"), &greeting("ann"));
    EXPECT_NE(&greeting("ann"), &greeting("bob"));

    ProviderContainer container;
    auto ann = container.listen(greeting("ann"), ignoreChanges);
    const auto bob = container.listen(greeting("bob"), ignoreChanges);
    flushMicrotasks();
    EXPECT_EQ(container.read(greeting("ann")).value(), "hello ann");
    EXPECT_EQ(container.read(greeting("bob")).value(), "hello bob");

    log.clear();
    // Closing the last listener only schedules the disposal, which the flush then carries out. The
    // other key still has its listener and is left alone.
    ann.close();
    flushMicrotasks();
    EXPECT_EQ(log, QStringList{"dispose ann"});

    log.clear();
    container.read(greeting("bob"));
    container.read(greeting("ann"));
    EXPECT_EQ(log, QStringList{"declare ann"}) << "a key whose state is gone is forgotten, a living one kept";
}

TEST(ProviderFamily, AKeyIsKeptWhileAnyContainerHoldsItsState)
{
    int declarations = 0;
    const ProviderFamily<FutureProvider<int>, int> doubled([&declarations](const int &number) {
        ++declarations;
        return FutureProvider<int>([number](Ref) -> QCoro::Task<int> { co_return number * 2; },
                                   marvu::ProviderLifetime::autoDispose);
    });
    ProviderContainer first;
    auto held = first.listen(doubled(1), ignoreChanges);
    {
        // This container uses the same key and is destroyed at the end of the block. The
        // declaration has to survive that, because the first container still listens.
        ProviderContainer second;
        second.read(doubled(1));
    }
    // No flush is needed before this read: the load never suspends, so its value is there as soon
    // as it is built.
    EXPECT_EQ(first.read(doubled(1)).value(), 2);
    held.close();
    flushMicrotasks();
    // The bare call is enough to declare the key again, taking the count from 1 to 2.
    doubled(1);
    EXPECT_EQ(declarations, 2) << "made again only after the last container let it go";
}

TEST(ProviderFamily, OverrideReplacesEveryKey)
{
    const ProviderFamily<FutureProvider<int>, int> doubled([](const int &number) {
        return FutureProvider<int>([number](Ref) -> QCoro::Task<int> { co_return number * 2; });
    });
    // The replacement is called with the key too, so 1 gives -1 where the original gives 2, and 2
    // gives -2 where it gives 4.
    ProviderContainer container({doubled.overrideWith([](const int &number) {
        return FutureProvider<int>([number](Ref) -> QCoro::Task<int> { co_return -number; });
    })});
    const auto one = container.listen(doubled(1), ignoreChanges);
    const auto two = container.listen(doubled(2), ignoreChanges);
    EXPECT_EQ(container.read(doubled(1)).value(), -1);
    EXPECT_EQ(container.read(doubled(2)).value(), -2);
}
