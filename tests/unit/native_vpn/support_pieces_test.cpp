/*
 * Exercises three small helpers with real threads and a real temporary folder: host extraction
 * from a URL, a resolver with a time limit, a worker that runs jobs in turn, and a log file that
 * is rotated on opening. Slow work is modelled by a promise the test holds, so a job or look-up
 * stays blocked until the test releases it. The short 20ms limits are meant to run out, while the
 * limits of 10s and 30s are reached only if something hangs.
 */
#include "bounded_host_resolver.h"
#include "rotated_log.h"
#include "update_mirror_host.h"

#include <platform/serial_worker.h>

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <stdexcept>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(UpdateMirrorHost, IsTheTextBetweenTheSchemeAndThePortPathQueryOrFragment)
{
    // The host ends at the first of colon, slash, question mark or hash after the scheme, and a
    // user name before it is kept. A missing scheme separator or an empty host gives nullopt, not
    // an empty string.
    const std::pair<const char *, std::optional<std::string>> rows[] = {
        {"https://h.example:8443/p?q", "h.example"},
        {"https://h.example/path", "h.example"},
        {"https://h.example?q", "h.example"},
        {"https://h.example#f", "h.example"},
        {"http://198.51.100.1", "198.51.100.1"},
        {"https://user@h.example/", "user@h.example"},
        {"noscheme", std::nullopt},
        {"https://", std::nullopt},
        {"a://", std::nullopt},
        {"://", std::nullopt},
        {"https:///path", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[url, host] : rows)
        EXPECT_EQ(updateMirrorHost(url), host) << url;
}

// Answers one address, but only once the test lets it.
class GatedHostResolver final : public HostResolver {
public:
    explicit GatedHostResolver(std::shared_future<void> gate) : m_gate(std::move(gate)) {}

    std::vector<IpAddress> resolveIpv4(const std::string &) override
    {
        // Once the promise is set the gate stays open, so later look-ups return at once.
        m_gate.wait();
        return {*IpAddress::parse("198.51.100.1")};
    }

private:
    std::shared_future<void> m_gate;
};

TEST(BoundedHostResolver, ALookUpPastTheLimitGivesNoAddressesAndLeavesTheResolverUsable)
{
    std::promise<void> release;
    // Shared ownership keeps the resolver alive for a look-up that outlasts the bounded wrapper.
    auto slow = std::make_shared<GatedHostResolver>(release.get_future().share());
    auto bounded = std::make_unique<BoundedHostResolver>(slow, 20ms);
    EXPECT_TRUE(bounded->resolveIpv4("mirror.example").empty());
    // The abandoned look-up may end after its caller is gone.
    bounded.reset();
    // Released only after the reset above: a destructor that waited for its look-up would hang
    // there.
    release.set_value();

    // A bound that only a hung look-up would reach.
    BoundedHostResolver patient(slow, 30s);
    EXPECT_THAT(patient.resolveIpv4("mirror.example"), ElementsAre(*IpAddress::parse("198.51.100.1")));
}

TEST(SerialWorker, RunsJobsOneAtATimeInTheOrderPostedAndSurvivesAFailingOne)
{
    std::vector<int> order;
    // Counts jobs in progress. A job that finds it above zero on entry has overlapped another.
    std::atomic<int> running{0};
    bool overlapped = false;
    {
        SerialWorker worker;
        for (int job = 0; job < 50; ++job) {
            worker.post([&, job] {
                overlapped |= running.fetch_add(1) != 0;
                order.push_back(job);
                // Throws before the decrement, so the counter stays at 1. The extra job posted
                // right behind takes it back to 0 before job 11 looks; it adds nothing to the
                // order, which still ends with 50 entries.
                if (job == 10)
                    throw std::runtime_error("job 10");
                running.fetch_sub(1);
            });
            if (job == 10)
                worker.post([&] { running.fetch_sub(1); });
        }
        // Queued behind all the others, so its success means they have run.
        EXPECT_TRUE(worker.runAndWait([] {}, 10s));
    }
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 50u);
    for (int job = 0; job < 50; ++job)
        EXPECT_EQ(order[static_cast<std::size_t>(job)], job);
}

TEST(SerialWorker, AWaitIsBoundedAndAFinishedWorkerTakesNoMoreJobs)
{
    SerialWorker worker;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds the worker, so the empty job below cannot start within its 20ms.
    worker.post([released] { released.wait(); });
    EXPECT_FALSE(worker.runAndWait([] {}, 20ms));
    release.set_value();
    EXPECT_TRUE(worker.runAndWait([] {}, 10s));
    worker.finish();
    EXPECT_FALSE(worker.post([] {}));
    EXPECT_FALSE(worker.runAndWait([] {}, 10s));
}

TEST(RotatedLog, KeepsThePreviousRunsLogAndStartsAnEmptyOne)
{
    QTemporaryDir folder;
    // Neither level of this folder exists yet; opening the log has to create both.
    const std::filesystem::path logs = folder.filePath("marvu/logs").toStdString();

    const std::filesystem::path first = openRotatedLog(logs, "tun2socks.log");
    ASSERT_EQ(first, logs / "tun2socks.log");
    QFile file(QString::fromStdString(first.string()));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("first run\n");
    file.close();
    EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    EXPECT_EQ(openRotatedLog(logs, "tun2socks.log"), first);
    // The ten bytes of the first run have moved to the previous log, whose name keeps the
    // extension last.
    EXPECT_EQ(std::filesystem::file_size(first), 0u);
    QFile previous(QString::fromStdString((logs / "tun2socks.prev.log").string()));
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), "first run\n");

    EXPECT_EQ(openRotatedLog(logs, "noextension"), logs / "noextension");
    // The first call creates the file and the second rotates it. With no extension, the suffix
    // goes at the end.
    EXPECT_EQ(openRotatedLog(logs, "noextension"), logs / "noextension");
    EXPECT_TRUE(std::filesystem::exists(logs / "noextension.prev"));
}

TEST(RotatedLog, IsNoneWhenTheFolderCannotBeMade)
{
    QTemporaryDir folder;
    // A plain file takes the folder's name, so no directory can be made there and the result is an
    // empty path.
    QFile blocker(folder.filePath("logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(openRotatedLog(folder.filePath("logs").toStdString(), "tun2socks.log"), std::filesystem::path());
}

}  // namespace
}  // namespace marvu
