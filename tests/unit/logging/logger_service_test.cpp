#include "services/log_privacy.h"
#include "services/logger_service.h"
#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::chrono;
using marvu::LogFileWriter;
using marvu::LoggerService;

namespace {

constexpr milliseconds quickFlush{10};

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class LoggerServiceTest : public testing::Test {
protected:
    QTemporaryDir support;
    marvu::ManualClock clock{sys_days{2025y / 1 / 31} + 8h + 5min + 9s + 123ms};

    void SetUp() override { marvu::Clock::override(&clock); }
    void TearDown() override { marvu::Clock::override(nullptr); }

    QString path(const char *name) const { return support.filePath(QString::fromLatin1(name)); }

    void start(LoggerService &logger) const { logger.init({support.path(), quickFlush}); }

    // Waits for the flush timer to bring app.log to the in-memory lines.
    bool flushed(const LoggerService &logger) const
    {
        return QTest::qWaitFor([&] { return readFile(path("app.log")) == logger.snapshot(); }, 5000);
    }
};

TEST_F(LoggerServiceTest, LineFormat)
{
    LoggerService logger;
    logger.i(QStringLiteral("App"), QStringLiteral("started"));
    clock.advance(456us);
    logger.w(QStringLiteral("VPN"), QStringLiteral("slow"));
    EXPECT_EQ(logger.snapshot(), "2025-01-31T08:05:09.123Z [TAVO] I/App: started\n"
                                 "2025-01-31T08:05:09.123456Z [TAVO] W/VPN: slow");
}

TEST_F(LoggerServiceTest, ErrorFormHasErrAndAtMostTenStackLines)
{
    LoggerService logger;
    QStringList frames;
    for (int i = 1; i <= 12; ++i)
        frames.append(QStringLiteral("#%1 frame").arg(i));
    logger.e(QStringLiteral("Xray"), QStringLiteral("start failed"), QStringLiteral("token=abc"), frames.join('\n'));
    logger.e(QStringLiteral("Xray"), QStringLiteral("plain"));

    const QString prefix = QStringLiteral("2025-01-31T08:05:09.123Z [TAVO] E/Xray: ");
    EXPECT_EQ(logger.snapshot(), prefix + "start failed\n" + prefix + "  err: token=***\n" + prefix + "  stack:\n"
                                     + frames.mid(0, 10).join('\n') + "\n" + prefix + "plain");
}

TEST_F(LoggerServiceTest, KeepsTheNewest500Lines)
{
    LoggerService logger;
    for (int n = 1; n <= 501; ++n)
        logger.i(QStringLiteral("App"), QStringLiteral("m%1").arg(n));
    const QStringList lines = logger.snapshot().split('\n');
    ASSERT_EQ(lines.size(), 500);
    EXPECT_TRUE(lines.first().endsWith(": m2"));
    EXPECT_TRUE(lines.last().endsWith(": m501"));
}

TEST_F(LoggerServiceTest, SecretsReachNeitherMemoryNorFile)
{
    const QStringList secrets = {
        "tok.EN-123_abc",
        "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.c2lnbmF0dXJl",
        "5f0c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f",
        "hunter2",
        "s3cr3t-value",
        "refresh-value",
        "colon-secret",
    };
    LoggerService logger;
    start(logger);
    logger.i(QStringLiteral("auth"), "Authorization: Bearer " + secrets[0]);
    logger.w(QStringLiteral("auth"), "link https://h/x?t=" + secrets[1]);
    logger.i(QStringLiteral("session"), "session " + secrets[2] + " started");
    logger.e(QStringLiteral("auth"), "login password=" + secrets[3], "secret=" + secrets[4],
             "at refresh(token=" + secrets[5] + ")");
    logger.w(QStringLiteral("auth"), "secret: " + secrets[6]);

    ASSERT_TRUE(flushed(logger));
    const QString file = readFile(path("app.log"));
    for (const QString &secret : secrets) {
        EXPECT_FALSE(logger.snapshot().contains(secret)) << secret.toStdString();
        EXPECT_FALSE(file.contains(secret)) << secret.toStdString();
    }
    EXPECT_TRUE(file.contains("password=***"));
    EXPECT_FALSE(file.endsWith('\n'));
}

TEST_F(LoggerServiceTest, FileFollowsMemoryOnlyAfterInitAndOnlyWhenChanged)
{
    LoggerService logger;
    logger.i(QStringLiteral("App"), QStringLiteral("before init"));
    QTest::qWait(5 * int(quickFlush.count()));
    EXPECT_FALSE(QFile::exists(path("app.log")));
    EXPECT_EQ(logger.readPreviousSessionLog(), std::nullopt);

    start(logger);
    ASSERT_TRUE(flushed(logger));
    EXPECT_TRUE(readFile(path("app.log")).endsWith("before init"));

    writeFile(path("app.log"), "edited");
    QTest::qWait(5 * int(quickFlush.count()));
    EXPECT_EQ(readFile(path("app.log")), "edited");
    logger.i(QStringLiteral("App"), QStringLiteral("after"));
    EXPECT_TRUE(flushed(logger));
}

TEST_F(LoggerServiceTest, WritesTheFileOffTheUiThread)
{
    QList<bool> onUiThread;
    {
        LoggerService logger;
        logger.init({support.path(), quickFlush, [&onUiThread](const QString &path, const QByteArray &content) {
                         onUiThread.append(QThread::currentThread() == qApp->thread());
                         LogFileWriter::replaceAndSync(path, content);
                     }});
        logger.i(QStringLiteral("App"), QStringLiteral("line"));
        ASSERT_TRUE(flushed(logger));
    }
    EXPECT_EQ(onUiThread, QList<bool>{false});
}

TEST_F(LoggerServiceTest, RotationAcrossStarts)
{
    writeFile(path("app.log"), "from an older version");
    writeFile(path("app_prev.log"), "older still");
    {
        // The first start with the purge marker drops both files and keeps no previous log.
        LoggerService first;
        start(first);
        EXPECT_TRUE(QFile::exists(path(".log_privacy_purge_v1")));
        EXPECT_TRUE(QDir(path("crashes")).exists());
        EXPECT_EQ(first.readPreviousSessionLog(), std::nullopt);
        EXPECT_EQ(readFile(path("app.log")), "");
        first.i(QStringLiteral("App"), QStringLiteral("run one"));
        ASSERT_TRUE(flushed(first));
    }
    const QString runOne = readFile(path("app.log"));
    {
        LoggerService second;
        start(second);
        second.init({support.filePath("elsewhere"), quickFlush});
        EXPECT_EQ(second.readPreviousSessionLog(), runOne);
        EXPECT_EQ(readFile(path("app.log")), "");
        EXPECT_FALSE(QFile::exists(support.filePath("elsewhere")));
    }
}

TEST_F(LoggerServiceTest, TheLogsAreTheUsersAloneAlsoWhenAnOlderVersionLeftThemOpen)
{
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto mode = [this](const char *name) { return std::filesystem::status(path(name).toStdString()).permissions(); };
    const auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    writeFile(path(".log_privacy_purge_v1"), "");
    writeFile(path("app.log"), "an earlier run at 203.0.113.7");
    ASSERT_TRUE(QFile::setPermissions(path("app.log"), open));
    LoggerService logger;
    start(logger);
    logger.i(QStringLiteral("VPN"), QStringLiteral("connected"));
    ASSERT_TRUE(flushed(logger));
    EXPECT_EQ(mode("app.log"), ownerOnly);
    EXPECT_EQ(mode("app_prev.log"), ownerOnly);
    EXPECT_EQ(logger.readPreviousSessionLog(), "an earlier run at 203.0.113.7");

    QFile::remove(path("app.log"));
    logger.i(QStringLiteral("VPN"), QStringLiteral("disconnected"));
    ASSERT_TRUE(flushed(logger));
    EXPECT_EQ(mode("app.log"), ownerOnly) << "a log written afresh";
}

TEST(ConsumeLegacyLogPurge, RunsOnceAndOnlyCountsWhenComplete)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath(".log_privacy_purge_v1");
    int runs = 0;
    const auto action = [&runs](bool succeeds) {
        return [&runs, succeeds] {
            ++runs;
            return succeeds;
        };
    };
    EXPECT_FALSE(marvu::consumeLegacyLogPurge(folder.path(), action(false)));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(marvu::consumeLegacyLogPurge(folder.path(), action(true)));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(marvu::consumeLegacyLogPurge(folder.path(), action(true)));
    EXPECT_EQ(runs, 2);

    // A marker that cannot be made is a failure too.
    const QString blocked = folder.filePath("file");
    writeFile(blocked, "x");
    EXPECT_FALSE(marvu::consumeLegacyLogPurge(blocked, action(true)));
}

}  // namespace
