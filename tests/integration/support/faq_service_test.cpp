/*
 * Checks how the FAQ service caches its list: how long an answer is reused, what a failed read
 * returns, and what an invalidation does to cached and running reads. A test sets the next reply
 * with answer(), fetches through titles() and compares asked() to tell a cached answer from a new
 * request. Time moves only when m_clock is advanced, so expiry is tested to the microsecond. The
 * last test reaches the service through its provider instead.
 */
#include "integration/support/ticket_backend_fixture.h"
#include "providers/auth_service_provider.h"
#include "providers/faq_providers.h"
#include "services/faq_service.h"
#include "state/provider_container.h"
#include "support/qstring_printer.h"
#include "utils/completer.h"
#include "utils/debug_line.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class FaqServiceTest : public TicketBackendTest {
protected:
    // Runs one fetch to its end and flattens the categories into one list, in order.
    QStringList titles()
    {
        QStringList titles;
        for (const FaqCategory &category : runTask(m_faq->fetch())) {
            for (const FaqItem &item : category.items)
                titles.append(item.titleZh);
        }
        return titles;
    }

    // Replaces the earlier reply for the path; the service notices only when it really asks again.
    void answer(int status, const QByteArray &body) { m_backend.route("GET", api("/faq"), FakeReply::json(status, body)); }
    qsizetype asked() const { return m_backend.requestsTo("GET", api("/faq")).size(); }

    static QByteArray faq(const char *title)
    {
        return text(Json{{"categories", Json::array({Json{{"nameZh", "连接"}, {"items", Json::array({Json{{"titleZh", title}}})}}})}});
    }

    // One base: a raced read would count twice.
    std::shared_ptr<FaqService> m_faq = std::make_shared<FaqService>(makeService());
};

TEST_F(FaqServiceTest, AMinuteOfCacheAndTheLastGoodListOnFailure)
{
    answer(200, faq("first"));
    EXPECT_EQ(titles(), QStringList{"first"});
    answer(200, faq("second"));
    // One microsecond short of 60 s, so the cached list still answers and "second" stays unseen.
    m_clock.advance(59'999'999us);
    EXPECT_EQ(titles(), QStringList{"first"});
    // A second answer from the cache still has the list.
    EXPECT_EQ(titles(), QStringList{"first"});
    EXPECT_EQ(asked(), 1);

    // Now exactly 60 s old: the entry has expired at the full minute, not just after it.
    m_clock.advance(1us);
    EXPECT_EQ(titles(), QStringList{"second"});
    EXPECT_EQ(asked(), 2);

    // The clock has not moved since the last read, so the third request is due to the invalidation
    // alone.
    m_faq->invalidate();
    EXPECT_EQ(titles(), QStringList{"second"});
    EXPECT_EQ(asked(), 3);

    // Failures answer the last good list, however old, and leave the time of the last read alone.
    m_clock.advance(120s);
    QStringList lines;
    const ScopedDebugLineCapture capture([&lines](const QString &line) { lines.append(line); });
    for (const QByteArray &body : {QByteArray("{}"), QByteArray(R"({"categories":{}})"), QByteArray("not json")}) {
        // Three kinds of failure: an error status, categories of the wrong type, and a body that
        // is not JSON. Each is asked for anew, which takes the count from 3 to 6.
        answer(body == "{}" ? 500 : 200, body);
        EXPECT_EQ(titles(), QStringList{"second"}) << body.toStdString();
    }
    EXPECT_EQ(asked(), 6);
    // Three failures leave two lines, so one of them is silent.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("[FaqService] fetch error: "));
}

TEST_F(FaqServiceTest, NoCategoriesReadAsAnEmptyListAndNothingCachedGivesNothing)
{
    for (const QByteArray &body : {QByteArray(R"({"categories":null})"), QByteArray("{}")}) {
        answer(200, body);
        // Without this the empty list cached in the first round could answer the second, and its
        // body would go unread.
        m_faq->invalidate();
        EXPECT_TRUE(runTask(m_faq->fetch()).isEmpty());
    }
    m_faq->invalidate();
    answer(500, "{}");
    EXPECT_TRUE(runTask(m_faq->fetch()).isEmpty());
    // A dropped connection ends like an error status: an empty list, with nothing thrown to the
    // caller.
    m_backend.route("GET", api("/faq"), FakeReply::reset());
    EXPECT_TRUE(runTask(m_faq->fetch()).isEmpty());
    // Public: no token goes with it.
    EXPECT_TRUE(m_backend.requestsTo("GET", api("/faq")).last().header("Authorization").isEmpty());
}

TEST_F(FaqServiceTest, AnInvalidationDuringAFetchKeepsItsAnswerOutOfTheCache)
{
    // The delay keeps the read in flight while the invalidation arrives.
    m_backend.route("GET", api("/faq"), FakeReply::json(200, faq("slow")).after(200ms));
    auto pending = m_faq->fetch();
    m_faq->invalidate();
    EXPECT_EQ(runTask(std::move(pending)).size(), 1);
    answer(200, faq("fresh"));
    // The clock stands still, so a stored "slow" would have answered here. The waiting caller did
    // get that list; it just was not kept.
    EXPECT_EQ(titles(), QStringList{"fresh"});
}

TEST_F(FaqServiceTest, TheProviderSharesTheServiceAndItsCache)
{
    answer(200, faq("first"));
    // Overriding the auth service makes the container build its own FAQ service on the fake
    // backend, separate from m_faq.
    ProviderContainer container({authServiceProvider.overrideWithValue(m_authService)});
    // Subscribes, skips the loading states and returns the first settled value. The subscription
    // ends when the call returns.
    const auto settled = [&container]() {
        const Completer<AsyncValue<QList<FaqCategory>>> done;
        const ProviderSubscription subscription = container.listen(
            faqProvider,
            [done](const auto &, const AsyncValue<QList<FaqCategory>> &next) {
                if (!next.isLoading())
                    done.complete(next);
            },
            ListenStart::fireImmediately);
        return runTask(done.future());
    };
    EXPECT_EQ(settled().value().size(), 1);
    // Lets work left by the ended subscription run before the next one starts. One request in
    // total then shows that the second value came from memory.
    flushMicrotasks();
    EXPECT_EQ(settled().value().size(), 1);
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(container.read(faqServiceProvider), container.read(faqServiceProvider));
}

}  // namespace
