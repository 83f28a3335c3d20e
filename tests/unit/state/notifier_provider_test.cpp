/*
 * Checks notifiers as holders of state: what listeners hear after a set, what becomes of work
 * started in build(), and how a fake takes a notifier's place. The two loading notifiers start a
 * detached coroutine from build(). It takes an alive token before it suspends and tests it before
 * touching the state, since the notifier may be gone by then. The ticket test logs each stage to
 * fix the order of disposal, destruction and late answer.
 */
#include "counter_notifier.h"
#include "state/notifier.h"
#include "state/notifier_provider.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "utils/completer.h"
#include "utils/microtask.h"
#include "utils/spawn_detached.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

using marvu::NotifierProvider;
using marvu::ProviderContainer;
using marvu::test::CounterNotifier;
using marvu::test::flushMicrotasks;

namespace {

using Change = std::pair<std::optional<int>, int>;

// Each entry pairs the replaced value with the new one, so {0, 1} is a step from 0 to 1. The list
// must outlive the subscription.
auto recordInto(QList<Change> &changes)
{
    return [&changes](const std::optional<int> &previous, const int &next) { changes.append({previous, next}); };
}

// Announces only when the parity changes.
class ParityNotifier : public CounterNotifier {
protected:
    // Returning false silences the announcement but does not stop the replacement. Going from 0 to
    // 2 stays silent, and going from 2 to 3 is heard.
    bool updateShouldNotify(const int &previous, const int &next) const override
    {
        return previous % 2 != next % 2;
    }
};

// Starts loading in its build, the way notifiers fill themselves from a store.
class LoadingNotifier : public marvu::Notifier<std::optional<bool>> {
public:
    explicit LoadingNotifier(bool storeAnswersAtOnce) : m_storeAnswersAtOnce(storeAnswersAtOnce) {}

protected:
    std::optional<bool> build() override
    {
        // A QCoro task runs at once up to its first suspension. When the store answers at once,
        // setState(true) is therefore called before this build has returned its own value.
        marvu::spawnDetached(load());
        return std::nullopt;
    }

private:
    QCoro::Task<> load()
    {
        // Taken before any suspension, while the notifier surely exists. The token lives in the
        // coroutine's frame, so it can still be asked after the notifier is gone.
        const marvu::AliveToken alive = aliveToken();
        if (!m_storeAnswersAtOnce)
            co_await marvu::awaitMicrotask();
        if (alive)
            setState(true);
    }

    bool m_storeAnswersAtOnce;
};

// Loads once in its build and stores the answer only while it is still the live notifier.
class TicketNotifier : public marvu::Notifier<int> {
public:
    TicketNotifier(marvu::Completer<int> answer, QStringList &log) : m_answer(std::move(answer)), m_log(log) {}
    ~TicketNotifier() override { m_log.append("notifier destroyed"); }

protected:
    int build() override
    {
        // Binds the list itself and not this, so the hook does not reach through the notifier.
        ref().onDispose([&log = m_log] { log.append("dispose hook"); });
        marvu::spawnDetached(load(m_answer, m_log));
        return -1;
    }

private:
    // The completer and the list come in as parameters because the coroutine can outlive the
    // notifier. Reading m_log after the wait would go through a destroyed object.
    QCoro::Task<> load(marvu::Completer<int> answer, QStringList &log)
    {
        const marvu::AliveToken alive = aliveToken();
        const int value = co_await answer.future();
        if (!alive) {
            log.append("late answer dropped");
            co_return;
        }
        setState(value);
    }

    marvu::Completer<int> m_answer;
    QStringList &m_log;
};

}  // namespace

TEST(NotifierProvider, EverySetStateReplacesTheStateAndIsAnnounced)
{
    const NotifierProvider<CounterNotifier> counter;
    ProviderContainer container;
    QList<Change> changes;
    const auto subscription = container.listen(counter, recordInto(changes));

    CounterNotifier &notifier = container.notifier(counter);
    notifier.set(1);
    // Setting an equal value is announced as well, which gives the entry {1, 1}.
    notifier.set(1);
    EXPECT_EQ(changes, (QList<Change>{{0, 1}, {1, 1}}));
    EXPECT_EQ(container.read(counter), 1);
    EXPECT_EQ(&container.notifier(counter), &notifier);
}

TEST(NotifierProvider, UpdateShouldNotifySilencesAReplacementButStillStoresIt)
{
    const NotifierProvider<ParityNotifier> parity;
    ProviderContainer container;
    QList<Change> changes;
    const auto subscription = container.listen(parity, recordInto(changes));

    container.notifier(parity).set(2);
    EXPECT_EQ(container.read(parity), 2);
    EXPECT_TRUE(changes.isEmpty());
    container.notifier(parity).set(3);
    EXPECT_EQ(changes, (QList<Change>{{2, 3}}));
}

TEST(NotifierProvider, StateSetByWorkStartedInBuildFollowsTheBuildValue)
{
    // In the first round the state is set during the build, in the second after it. In both, the
    // empty build value must not end up on top of true.
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "store answers at once" : "store answers later");
        const NotifierProvider<LoadingNotifier> loading([atOnce] { return std::make_unique<LoadingNotifier>(atOnce); });
        ProviderContainer container;
        QList<std::optional<bool>> heard;
        const auto subscription = container.listen(
            loading, [&](const auto &, const std::optional<bool> &next) { heard.append(next); },
            marvu::ListenStart::fireImmediately);
        flushMicrotasks();
        EXPECT_EQ(container.read(loading), true);
        // Only the last value is compared, so the number of announcements before it is left open.
        EXPECT_EQ(heard.last(), true);
    }
}

TEST(NotifierProvider, AutoDisposedNotifierDropsTheAnswerOfItsPendingWork)
{
    const marvu::Completer<int> answer;
    QStringList log;
    const NotifierProvider<TicketNotifier> ticket(
        [&] { return std::make_unique<TicketNotifier>(answer, log); }, marvu::ProviderLifetime::autoDispose);
    ProviderContainer container;
    auto subscription = container.listen(ticket, [&](const auto &, const int &) { log.append("heard"); });
    subscription.close();
    flushMicrotasks();
    // Copies of a completer share one future, so completing this one resumes the load that the
    // destroyed notifier had started.
    answer.complete(7);
    flushMicrotasks();
    EXPECT_EQ(log, (QStringList{"dispose hook", "notifier destroyed", "late answer dropped"}));
}

TEST(NotifierProvider, OverrideSuppliesAFakeNotifier)
{
    class FakeCounter : public CounterNotifier {
    protected:
        int build() override { return 42; }
    };
    const NotifierProvider<CounterNotifier> counter;
    ProviderContainer real;
    // The override belongs to this container alone: the same provider gives 0 in one and 42 in the
    // other.
    ProviderContainer faked({counter.overrideWith([] { return std::make_unique<FakeCounter>(); })});
    EXPECT_EQ(real.read(counter), 0);
    EXPECT_EQ(faked.read(counter), 42);
    EXPECT_NE(dynamic_cast<FakeCounter *>(&faked.notifier(counter)), nullptr);
}
