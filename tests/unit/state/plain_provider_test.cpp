/*
 * Checks the life of a plain Provider in a container: built on first read, kept even when the
 * build failed, and disposed before a rebuild or together with the container. The builders log or
 * count their runs, which shows a cached result apart from a new build. A provider that leads back
 * to itself has to be refused with an error.
 */
#include "state/provider.h"
#include "state/provider_container.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

using marvu::Provider;
using marvu::ProviderContainer;
using marvu::Ref;

TEST(PlainProvider, BuildsOnFirstReadAndDisposesInReverseOrderOfFirstBuild)
{
    QStringList log;
    auto logged = [&log](const QString &name, Ref ref) {
        log.append("build " + name);
        ref.onDispose([&log, name] { log.append("dispose " + name); });
    };
    const Provider<int> a([&](Ref ref) { logged("a", ref); return 1; });
    const Provider<int> b([&](Ref ref) { logged("b", ref); return ref.read(a) + 1; });
    const Provider<int> c([&](Ref ref) { logged("c", ref); return ref.watch(b) + 1; });
    const Provider<int> d([&](Ref ref) { logged("d", ref); return 10; });
    {
        ProviderContainer container;
        EXPECT_TRUE(log.isEmpty()) << "nothing is built before it is read";
        EXPECT_EQ(container.read(c), 3);
        // Answered from the stored value, so the log holds a single "build c".
        EXPECT_EQ(container.read(c), 3);
        EXPECT_EQ(container.read(d), 10);
        log.append("scope ends");
    }
    // Disposal reverses the order in which the builds finished (a, b, c, d), not the order in
    // which they were logged as started (c, b, a, d). A provider's dependencies are therefore
    // still undisposed while its own hook runs.
    EXPECT_EQ(log, (QStringList{"build c", "build b", "build a", "build d", "scope ends", "dispose d", "dispose c",
                                "dispose b", "dispose a"}));
}

TEST(PlainProvider, FailedBuildIsNotRetriedUntilInvalidated)
{
    int builds = 0;
    const Provider<int> failing([&](Ref) -> int {
        ++builds;
        throw std::runtime_error("no configuration");
    });
    ProviderContainer container;
    EXPECT_THROW(container.read(failing), std::runtime_error);
    // The stored failure is thrown again without running the builder, so the count stays at 1.
    EXPECT_THROW(container.read(failing), std::runtime_error);
    EXPECT_EQ(builds, 1);

    container.invalidate(failing);
    EXPECT_THROW(container.read(failing), std::runtime_error);
    EXPECT_EQ(builds, 2);
}

TEST(PlainProvider, InvalidateDisposesTheBuildBeforeTheNextOne)
{
    QStringList log;
    int builds = 0;
    const Provider<int> numbered([&](Ref ref) {
        const int build = ++builds;
        log.append("build " + QString::number(build));
        ref.onDispose([&log, build] { log.append("dispose " + QString::number(build)); });
        return build;
    });
    ProviderContainer container;
    container.invalidate(numbered);
    EXPECT_TRUE(log.isEmpty()) << "invalidating a provider that was never built builds nothing";

    EXPECT_EQ(container.read(numbered), 1);
    // Without a listener even the disposal waits: "dispose 1" is logged by the next read, just
    // ahead of "build 2".
    container.invalidate(numbered);
    EXPECT_EQ(log, QStringList{"build 1"}) << "nobody listens, so the rebuild waits for the next read";
    EXPECT_EQ(container.read(numbered), 2);
    EXPECT_EQ(log, (QStringList{"build 1", "dispose 1", "build 2"}));
}

TEST(PlainProvider, DependencyCycleIsAnError)
{
    // The first provider needs one declared after it, so it goes through a pointer. The pointer is
    // captured by reference and must be set before the first read.
    const Provider<int> *second = nullptr;
    const Provider<int> first([&](Ref ref) { return ref.watch(*second); });
    const Provider<int> cycleBack([&](Ref ref) { return ref.watch(first); });
    second = &cycleBack;
    ProviderContainer container;
    // Building the first provider builds the second, which asks for the first while that is still
    // being built.
    EXPECT_THROW(container.read(first), std::logic_error);
}
