/*
 * Checks the installer's log file: moving a large log aside, and appending lines once a path is
 * known. Real files in temporary folders are used, a new folder for each size so that no round
 * sees the files of another.
 */
#include "updater_log.h"

#include "update_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using marvu::testing::ReadFile;
using marvu::testing::WriteFile;

TEST(RotateUpdaterLog, RotatesFrom262144BytesReplacingTheOlderLog)
{
    // The limit is 256 * 1024 = 262144 bytes and is itself included: one byte less leaves the log
    // in place.
    const std::vector<std::pair<std::size_t, bool>> cases{{262143, false}, {262144, true}, {300000, true}};
    for (const auto &[size, rotated] : cases) {
        QTemporaryDir folder;
        const fs::path log = folder.filePath("updater.log").toStdString();
        const fs::path previous = folder.filePath("updater.log.prev").toStdString();
        WriteFile(log, std::string(size, 'x'));
        WriteFile(previous, "older");

        marvu::RotateUpdaterLog(log);
        EXPECT_EQ(fs::exists(log), !rotated) << size;
        // Without a rotation the older file keeps the 5 bytes of "older"; with one it is replaced,
        // not appended to.
        EXPECT_EQ(ReadFile(previous).size(), rotated ? size : 5) << size;
    }
}

TEST(RotateUpdaterLog, WithoutALogDoesNothing)
{
    QTemporaryDir folder;
    marvu::RotateUpdaterLog(folder.filePath("updater.log").toStdString());
    EXPECT_TRUE(fs::is_empty(folder.path().toStdString()));
}

TEST(UpdaterLog, WritesNothingUntilItsPathIsSet)
{
    QTemporaryDir folder;
    const fs::path log = folder.filePath("updater.log").toStdString();
    marvu::UpdaterLog writer;
    writer.WriteLogLine("lost");
    EXPECT_TRUE(fs::is_empty(folder.path().toStdString()));

    writer.setPath(log);
    // UTF-8 text must come back byte for byte. The earlier line is dropped for good, not kept
    // until a path is set.
    writer.WriteLogLine("\xE5\xAE\x89\xE8\xA3\x85 /opt/\xE6\x9B\xB4\xE6\x96\xB0");
    EXPECT_EQ(marvu::testing::ReadLogMessages(log),
              std::vector<std::string>{"\xE5\xAE\x89\xE8\xA3\x85 /opt/\xE6\x9B\xB4\xE6\x96\xB0"});
}
