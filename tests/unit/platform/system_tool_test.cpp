/*
 * Runs real shell scripts through SystemTool to check that a tool gets a process group of its own
 * and that a timeout also ends what the tool started. Each script writes what it sees into the
 * fixture's temporary folder. The test reads those files back after run() has returned.
 */
#include "linux/system_tool.h"

#include "platform/process_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace marvu {
namespace {

using namespace std::chrono_literals;

// Tools are shell scripts that report through files in a folder of their own.
class SystemToolTest : public ::testing::Test {
protected:
    std::string writeTool(const QString &body) const
    {
        QFile tool(folder.filePath("tool"));
        EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        // Closed before it is run, since Linux can refuse to execute a file that is still open for
        // writing.
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return tool.fileName().toStdString();
    }

    // A missing file and an empty one both give an empty string, so the tests assert that a report
    // is there before std::stoi, which throws on empty text.
    std::string report(const char *name) const
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toStdString() : std::string();
    }

    QTemporaryDir folder;
};

TEST_F(SystemToolTest, RunsInAProcessGroupOfItsOwn)
{
    // Field 5 of /proc/<pid>/stat is the process group.
    const SystemTool tool(writeTool("set -- $(cat /proc/$$/stat); echo $5 > '" + folder.filePath("group") + "'; echo $$ > '"
                                    + folder.filePath("pid") + "'"),
                          30s);
    ASSERT_TRUE(tool.run({}).succeeded());
    ASSERT_FALSE(report("group").empty());
    EXPECT_EQ(report("group"), report("pid")) << "the tool leads its group";
    EXPECT_NE(std::stoi(report("group")), static_cast<int>(::getpgrp()));
}

TEST_F(SystemToolTest, AToolPastItsLimitIsEndedWithWhatItStarted)
{
    const SystemTool tool(writeTool("/bin/sleep 300 & echo $! > '" + folder.filePath("helper") + "'; wait"), 1500ms);
    const SystemTool::Outcome outcome = tool.run({});
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_FALSE(outcome.succeeded());

    const std::string helperId = report("helper");
    ASSERT_FALSE(helperId.empty()) << "the tool was ended before it started its helper";
    // A null result counts as the helper being gone already, and the test passes. Otherwise it
    // gets ten seconds, far less than its 300 second sleep, so it cannot pass by finishing on its
    // own.
    const std::unique_ptr<Process> helper = CreateSystemProcessRunner()->find(std::stoi(helperId));
    if (!helper)
        return;
    const bool ended = helper->waitForExit(10s);
    if (!ended)
        helper->terminate();
    EXPECT_TRUE(ended) << "the tool's helper outlived it";
}

}  // namespace
}  // namespace marvu
