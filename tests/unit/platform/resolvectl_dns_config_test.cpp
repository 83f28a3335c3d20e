/*
 * Drives the DNS configuration with a small shell script in place of resolvectl and an empty file
 * in place of the resolver's runtime path. The script appends its arguments to a file, so the
 * tests can check which commands ran and in what order, next to the result returned. SetUp makes
 * only the runtime file; a test that needs the tool must call writeTool first.
 */
#include "linux/resolvectl_dns_config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace marvu {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A resolvectl stand-in that records its arguments, one call a line, then runs the given shell line.
class ResolvectlDnsConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile runtime(runtimePath());
        ASSERT_TRUE(runtime.open(QIODevice::WriteOnly));
    }

    void writeTool(const QString &then = "exit 0")
    {
        QFile tool(toolPath());
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        // The arguments are written before the given line runs, so a call that fails or hangs is
        // recorded as well.
        tool.write(QString("#!/bin/sh\necho \"$*\" >> '%1'\n%2\n").arg(folder.filePath("calls"), then).toUtf8());
        // The file must be closed before it is run: Linux refuses to execute one that is still
        // open for writing.
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::vector<std::string> calls() const
    {
        QFile file(folder.filePath("calls"));
        std::vector<std::string> lines;
        // The tool creates this file on its first call, so without it the list stays empty.
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    lines.push_back(line.toStdString());
        }
        return lines;
    }

    QString toolPath() const { return folder.filePath("resolvectl"); }
    QString runtimePath() const { return folder.filePath("io.systemd.Resolve"); }

    ResolvectlDnsConfig dns(std::chrono::milliseconds timeout = ResolvectlDnsConfig::kToolTimeout) const
    {
        return ResolvectlDnsConfig({toolPath().toStdString(), runtimePath().toStdString()}, timeout);
    }

    const std::vector<IpAddress> servers{*IpAddress::parse("1.1.1.1"), *IpAddress::parse("8.8.8.8")};
    QTemporaryDir folder;
};

TEST_F(ResolvectlDnsConfigTest, SetsServersAndTheCatchAllDomainThenReverts)
{
    writeTool();
    EXPECT_TRUE(dns().setLinkDns("marvu", servers).ok());
    EXPECT_TRUE(dns().revertLinkDns("marvu").ok());
    // Setting takes two commands: the servers, then the domain "~.", which makes systemd-resolved
    // send lookups for all names to this link. Each dns() is a new object, so the revert relies on
    // nothing kept from the set.
    EXPECT_THAT(calls(), ElementsAre("dns marvu 1.1.1.1 8.8.8.8", "domain marvu ~.", "revert marvu"));
}

TEST_F(ResolvectlDnsConfigTest, WithoutAResolverManagerReportsNotAvailableAndRunsNothing)
{
    writeTool();
    // One configuration lacks the tool and the other the runtime file; either gap alone means
    // there is no resolver manager.
    const ResolvectlDnsConfig noTool({folder.filePath("missing").toStdString(), runtimePath().toStdString()});
    const ResolvectlDnsConfig notRunning({toolPath().toStdString(), folder.filePath("missing").toStdString()});
    for (ResolvectlDnsConfig config : {noTool, notRunning}) {
        const PolicyResult set = config.setLinkDns("marvu", servers);
        EXPECT_EQ(set.status(), PolicyResult::Status::NotAvailable);
        EXPECT_THAT(set.message(), HasSubstr("no resolver manager"));
        EXPECT_EQ(config.revertLinkDns("marvu").status(), PolicyResult::Status::NotAvailable);
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(ResolvectlDnsConfigTest, AFailingToolStopsAtTheFirstStepAndSaysWhy)
{
    writeTool("echo 'Failed to set DNS configuration' >&2; exit 1");
    const PolicyResult result = dns().setLinkDns("marvu", servers);
    EXPECT_EQ(result.status(), PolicyResult::Status::Failed);
    // The message joins the command, its exit code and what the tool wrote to stderr.
    EXPECT_THAT(result.message(), HasSubstr("resolvectl dns marvu: exit code 1: Failed to set DNS configuration"));
    // The domain command is not tried once the servers could not be set.
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(ResolvectlDnsConfigTest, AHangingToolIsCutOffAtTheBound)
{
    // exec puts sleep in the shell's own process, so ending the tool ends the sleep too and no
    // child is left running.
    writeTool("exec sleep 30");
    const PolicyResult result = dns(std::chrono::milliseconds(200)).revertLinkDns("marvu");
    EXPECT_EQ(result.status(), PolicyResult::Status::Failed);
    EXPECT_THAT(result.message(), HasSubstr("timed out"));
}

}  // namespace
}  // namespace marvu
