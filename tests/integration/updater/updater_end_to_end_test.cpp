/*
 * Runs the real updater program on a small install folder and checks what it leaves behind: the
 * files, its log, its verdict in JSON and whether the host was started again. Each test builds a
 * zip in the downloads folder, takes its digest, starts the updater with matching options and
 * waits for it to exit. A fake host program plays marvu, and where needed the parent process or a
 * leftover xray, and writes its starts to a record file. The digest has to be set before
 * arguments() is called, because the options copy it. The rejection tests share one body and vary
 * the package by table.
 */
#include "update_test_files.h"
#include "zip_writer.h"

#include "platform/process_runner.h"
#include "platform/sha256_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using marvu::ProcessSpec;
using marvu::testing::ReadFile;
using marvu::testing::ReadLogMessages;
using marvu::testing::WriteFile;
using marvu::testing::ZipWriter;

namespace {

// Only reached when something is broken.
constexpr auto patience = 20s;

const fs::path updaterProgram = MARVU_UPDATER_PROGRAM;
// Used by the tests in which the updater is given a process that does not end by itself. The
// fixture sets the grace variable to 300 so that they need not wait long.
const fs::path updaterForTestsProgram = MARVU_UPDATER_FOR_TESTS_PROGRAM;

// The program is read from disk once and kept, as every fixture and almost every package needs its
// bytes.
std::string fakeHostBytes()
{
    static const std::string bytes = ReadFile(MARVU_FAKE_HOST_PROGRAM);
    return bytes;
}

// Everything a package must hold, each entry as the new version.
void addCompletePackage(ZipWriter &zip, const std::string &without = "")
{
    // Leaving one entry out serves two ends: testing an incomplete package, and letting a test add
    // its own version of the entry without a duplicate.
    if (without != "marvu")
        zip.addFile("marvu", fakeHostBytes(), 0755);
    if (without != "data/app.so")
        zip.addFile("data/app.so", "new app");
    if (without != "xray")
        zip.addFile("xray", "new xray", 0755);
    if (without != "tun2socks")
        zip.addFile("tun2socks", "new tun2socks", 0755);
    // The new installer travels under another name, because the running one is not overwritten
    // during the update.
    zip.addFile("updater.new", "staged installer", 0755);
}

std::string hexDigest(const fs::path &file)
{
    std::string text;
    for (const std::uint8_t byte : marvu::Sha256OfFile(file)) {
        // Two hex digits and the terminating zero. The padding in %02x matters: byte 10 must give
        // "0a", or the text would fall short of 64 digits.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Cuts the changing time off the end, so {"ok":true,"ts":"2024-01-02T03:04:05Z"} becomes
// {"ok":true}. A stamp of any other form does not match and stays, which makes the comparison
// fail.
std::string withoutStamp(const std::string &verdict)
{
    static const std::regex stamp(R"(,"ts":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"\}$)");
    return std::regex_replace(verdict, stamp, "}");
}

class UpdaterEndToEnd : public ::testing::Test {
protected:
    UpdaterEndToEnd()
    {
        fs::create_directories(install / "data");
        installExecutable(install / "marvu");
        // Exactly as long as "new app", so an update that compared sizes alone could take the file
        // for unchanged.
        WriteFile(install / "data/app.so", "old app");
        WriteFile(install / "xray", "old xray");
        WriteFile(install / "tun2socks", "old tun2socks");
        // Not in any package, so it tells whether the mirror step removes what the new version no
        // longer has.
        WriteFile(install / "stale.txt", "left from an older version");
        WriteFile(install / "updater", "running installer");
        ::setenv("MARVU_FAKE_HOST_RECORD", hostRecord.c_str(), 1);
        ::setenv("MARVU_UPDATER_TEST_PARENT_GRACE_MS", "300", 1);
    }
    // The variables belong to the whole test process, so they are taken back before the next test.
    ~UpdaterEndToEnd() override
    {
        ::unsetenv("MARVU_FAKE_HOST_RECORD");
        ::unsetenv("MARVU_UPDATER_TEST_PARENT_GRACE_MS");
    }

    static void installExecutable(const fs::path &file)
    {
        WriteFile(file, fakeHostBytes());
        // Mode 0750: the file is written as plain data first and could not be started without the
        // execute bits.
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    // Starts a program from the install folder as the host would have, e.g. the parent to wait for.
    std::unique_ptr<marvu::Process> startFromInstall(const std::string &name, std::vector<std::string> arguments)
    {
        ProcessSpec processSpec;
        // Started by its path in the install folder, because the updater compares a parent's
        // program with install/marvu before it waits for it.
        processSpec.program = install / name;
        processSpec.arguments = std::move(arguments);
        return runner->start(processSpec);
    }

    void writePackage(const ZipWriter &zip)
    {
        zip.write(package);
        // Taken from the file as written, so it matches what the updater will read.
        digest = hexDigest(package);
    }

    // Copies the current digest, so the package must be written first. An empty pid leaves the
    // option out, and the updater then has no parent to wait for.
    std::vector<std::string> arguments(const std::string &pid = "") const
    {
        std::vector<std::string> list{"--zip", package.string(), "--target-dir", install.string(), "--sha256", digest};
        if (!pid.empty())
            list.insert(list.begin(), {"--pid", pid});
        return list;
    }

    int runUpdater(const std::vector<std::string> &arguments, const fs::path &program = updaterProgram)
    {
        ProcessSpec processSpec;
        processSpec.program = program;
        processSpec.arguments = arguments;
        const std::unique_ptr<marvu::Process> updater = runner->start(processSpec);
        // A hanging updater is ended and waited for, so it does not outlive the test. The -1
        // returned then, or when there is no exit code, differs from the 0 and 1 the tests expect.
        if (!updater->waitForExit(patience)) {
            updater->terminate();
            updater->waitForExit(patience);
            return -1;
        }
        return updater->exitCode().value_or(-1);
    }

    std::vector<std::string> messages() const { return ReadLogMessages(install / ".updates/updater.log"); }
    std::string verdict() const { return withoutStamp(ReadFile(install / ".updates/last-result.json")); }

    // The host's start by the installer: in the install folder, without arguments.
    bool hostRestarted() const
    {
        // The path is made canonical because a process sees its working folder with links
        // resolved, and the temporary folder may lie behind one.
        const std::string expected = "start cwd=" + fs::canonical(install).string() + " args=0\n";
        const auto deadline = std::chrono::steady_clock::now() + patience;
        // The updater may exit before the new host has written its line, so the record is polled
        // for up to 20 seconds.
        while (std::chrono::steady_clock::now() < deadline) {
            if (ReadFile(hostRecord).find(expected) != std::string::npos)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Looks once, without waiting. Hosts started by a test carry arguments, so "args=0" points to
    // a start by the updater.
    bool hostStartedAtAll() const { return ReadFile(hostRecord).find("args=0") != std::string::npos; }

    // Three signs that the mirror step never ran: old content is still there, an extra file was
    // not deleted, and a new one was not added.
    void expectInstallUnchanged() const
    {
        EXPECT_EQ(ReadFile(install / "data/app.so"), "old app");
        EXPECT_TRUE(fs::exists(install / "stale.txt"));
        EXPECT_FALSE(fs::exists(install / "updater.new"));
    }

    // The paths below are built from this folder in order of declaration, and its destructor
    // removes the whole tree.
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    const fs::path install = root / "install";
    const fs::path package = root / "downloads/package.zip";
    const fs::path hostRecord = root / "host-starts.txt";
    std::string digest;
    std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();

private:
    // Wanted for its side effect: it creates the downloads folder while the members are
    // initialized, after root and before any package is written.
    const bool m_downloadsCreated = fs::create_directories(root / "downloads");
};

}  // namespace

TEST_F(UpdaterEndToEnd, GoodPackageIsInstalledAndTheHostStartedAgain)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    // The parent is still running when the updater starts and ends by itself, so the updater has
    // to wait but not to kill.
    const auto parent = startFromInstall("marvu", {"--exit-after-ms", "200"});
    // Replaces the text file with a real program, so that a process can be running from the
    // install folder when its files are due to be exchanged.
    installExecutable(install / "xray");
    const auto leftoverXray = startFromInstall("xray", {"--linger"});

    EXPECT_EQ(runUpdater(arguments(std::to_string(parent->id()))), 0);

    // A wait of zero: the parent must already have ended by the time the updater is done.
    EXPECT_TRUE(parent->waitForExit(0ms));
    EXPECT_EQ(parent->exitCode(), 0);
    ASSERT_TRUE(leftoverXray->waitForExit(patience));
    // An exit by signal is reported as 128 plus its number, so SIGKILL, 9, gives 137: the leftover
    // was stopped and did not end by itself.
    EXPECT_EQ(leftoverXray->exitCode(), 128 + SIGKILL);

    EXPECT_EQ(verdict(), R"({"ok":true,"stage":"done","exitCode":0})");
    EXPECT_TRUE(hostRestarted());
    const std::string payload = install.string() + "/.updates/payload.zip";
    const std::string staging = install.string() + "/.updates/staging";
    // The exact log fixes the order of the run. The digest is checked before the archive is
    // listed, the listing comes before the extraction, and the staging folder is verified before
    // any process is stopped or any installed file changes. A failure up to that point therefore
    // leaves the old install whole.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "updater started",
                              "--pid=" + std::to_string(parent->id()) + " --zip=" + package.string() + " --target-dir="
                                  + install.string() + " --sha256=" + digest,
                              "sha256 actual=" + digest + " expected=" + digest,
                              R"(exec: "/usr/bin/bsdtar" -tf )" + payload,
                              "exit_code=0",
                              R"(exec: "/usr/bin/bsdtar" -xf )" + payload
                                  + " --no-same-owner --no-same-permissions -C " + staging,
                              "exit_code=0",
                              "staging verified complete",
                              "stopping leftover " + fs::canonical(install / "xray").string() + " (pid "
                                  + std::to_string(leftoverXray->id()) + ")",
                              "exec: \"/usr/bin/rsync\" -a --no-owner --no-group --checksum --delete --exclude=updater "
                              "--exclude=.updates/ -- " + staging
                                  + "/ " + install.string() + "/",
                              "exit_code=0",
                              "updater finished successfully",
                          }));

    EXPECT_EQ(ReadFile(install / "data/app.so"), "new app");
    EXPECT_EQ(ReadFile(install / "xray"), "new xray");
    EXPECT_EQ(ReadFile(install / "updater.new"), "staged installer");
    // The rsync exclusion keeps the running installer from being replaced or deleted; its
    // successor lies beside it as updater.new.
    EXPECT_EQ(ReadFile(install / "updater"), "running installer");
    EXPECT_FALSE(fs::exists(install / "stale.txt"));
    // The updater clears its own copy and the staging folder, but leaves the downloaded package to
    // its owner.
    EXPECT_FALSE(fs::exists(payload));
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_TRUE(fs::exists(package));
}

// Info-ZIP's zip records the packer's user and group ids and the files' set-id bits; as root, bsdtar
// would restore them unless told not to.
TEST_F(UpdaterEndToEnd, APackageZippedByAnotherUserInstallsRootOwnedFilesWithPlainModes)
{
    // The same id as in the setpriv arguments below, and different from root, so a restored owner
    // would be noticed.
    constexpr uid_t packer = 65534;
    // Changing owners needs root; without it or the two tools the test is skipped, not failed.
    if (::geteuid() != 0 || !fs::exists("/usr/bin/zip") || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root, Info-ZIP's zip and setpriv";
    // The packer must reach its folder; the rest of the test folder stays private to root.
    fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec);
    const fs::path tree = root / "packer";
    fs::create_directories(tree / "data");
    WriteFile(tree / "marvu", fakeHostBytes());
    WriteFile(tree / "xray", "new xray");
    WriteFile(tree / "tun2socks", "new tun2socks");
    WriteFile(tree / "data/app.so", "new app");
    // Deliberately awkward modes: a set-user-id xray, a tun2socks only its owner may use, a
    // library anyone may write and a set-group-id folder. The empty name stands for the tree
    // itself, which the packer must own to create the zip there.
    const std::pair<fs::path, fs::perms> modes[] = {
        {"marvu", fs::perms(0755)}, {"xray", fs::perms(04755)}, {"tun2socks", fs::perms(0700)},
        {"data/app.so", fs::perms(0666)}, {"data", fs::perms(02777)}, {"", fs::perms(0755)},
    };
    for (const auto &[name, mode] : modes) {
        // Owner first, mode second: chown can clear the set-id bits, and the archive would then no
        // longer hold what the test is about.
        ASSERT_EQ(::chown((tree / name).c_str(), packer, packer), 0) << name;
        fs::permissions(tree / name, mode);
    }
    ProcessSpec zipAsPacker;
    zipAsPacker.program = "/usr/bin/setpriv";
    zipAsPacker.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/zip", "-q", "-r", "package.zip",
                             "marvu", "xray", "tun2socks", "data"};
    // Zipping from inside the tree keeps the entry names relative, as a package needs them.
    zipAsPacker.workingFolder = tree;
    const std::unique_ptr<marvu::Process> zip = runner->start(zipAsPacker);
    ASSERT_TRUE(zip->waitForExit(patience));
    ASSERT_EQ(zip->exitCode(), 0);
    fs::copy_file(tree / "package.zip", package);
    // This package does not go through writePackage, so its digest is set by hand.
    digest = hexDigest(package);
    // The install folder belongs to someone of its own; the mirror must leave that alone.
    ASSERT_EQ(::chown(install.c_str(), 4321, 4321), 0);

    EXPECT_EQ(runUpdater(arguments()), 0);

    EXPECT_EQ(verdict(), R"({"ok":true,"stage":"done","exitCode":0})");
    // Whatever was packed, programs end as 0755 and data as 0644: 04755 loses its set-id bit, 0700
    // gains access for others, and 0666 loses their write access.
    const std::pair<fs::path, fs::perms> installed[] = {
        {"marvu", fs::perms(0755)}, {"xray", fs::perms(0755)}, {"tun2socks", fs::perms(0755)},
        {"data/app.so", fs::perms(0644)}, {"data", fs::perms(0755)},
    };
    for (const auto &[name, mode] : installed) {
        // lstat looks at the entry itself, so a link in its place would not pass as the file it
        // points to.
        struct stat status{};
        ASSERT_EQ(::lstat((install / name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_uid, 0u) << name;
        EXPECT_EQ(status.st_gid, 0u) << name;
        // The mask drops the file type but keeps the set-id and sticky bits, so a bit that
        // survived would show.
        EXPECT_EQ(status.st_mode & 07777, static_cast<unsigned>(mode)) << name;
    }
    struct stat folderStatus{};
    ASSERT_EQ(::lstat(install.c_str(), &folderStatus), 0);
    EXPECT_EQ(folderStatus.st_uid, 4321u);
    EXPECT_EQ(folderStatus.st_gid, 4321u);
    EXPECT_EQ(ReadFile(install / "data/app.so"), "new app") << "same size and time stamp as the old one";
    EXPECT_TRUE(hostRestarted());
}

TEST_F(UpdaterEndToEnd, HostThatCannotStartLeavesTheUpdateInPlace)
{
    ZipWriter zip;
    // Packed without execute bits, so every check on the package passes and it is the start of the
    // new host that fails.
    zip.addFile("marvu", fakeHostBytes(), 0644);
    addCompletePackage(zip, "marvu");
    writePackage(zip);

    EXPECT_EQ(runUpdater(arguments()), 1);
    EXPECT_EQ(verdict(), R"({"ok":false,"stage":"relaunch","exitCode":13})");
    EXPECT_EQ(messages().back(), "FATAL: failed to relaunch marvu");
    // A failed start does not bring the old files back: the updater exits with 1, yet the new
    // version stays installed.
    EXPECT_EQ(ReadFile(install / "data/app.so"), "new app");
}

TEST_F(UpdaterEndToEnd, MissingOptionOrWrongFolderExitsWithoutATrace)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    fs::create_directories(root / "not-an-install");
    // Each row breaks one rule: the digest missing, the digest empty, values joined with an equals
    // sign, an option at the end without its value, an option in capitals, and a target folder
    // that holds no install.
    const std::vector<std::vector<std::string>> refused{
        {"--zip", package.string(), "--target-dir", install.string()},
        {"--zip", package.string(), "--target-dir", install.string(), "--sha256", ""},
        {"--zip=" + package.string(), "--target-dir=" + install.string(), "--sha256=" + digest},
        {"--target-dir", install.string(), "--sha256", digest, "--zip"},
        {"--ZIP", package.string(), "--target-dir", install.string(), "--sha256", digest},
        {"--zip", package.string(), "--target-dir", (root / "not-an-install").string(), "--sha256", digest},
    };
    for (const std::vector<std::string> &arguments : refused) {
        EXPECT_EQ(runUpdater(arguments), 1) << ::testing::PrintToString(arguments);
        // No .updates folder may appear in either place, so a refused start leaves neither log nor
        // verdict; the exit code is the only sign.
        EXPECT_FALSE(fs::exists(install / ".updates"));
        EXPECT_FALSE(fs::exists(root / "not-an-install/.updates"));
    }
    expectInstallUnchanged();
}

TEST_F(UpdaterEndToEnd, LogOfTheRotationSizeMovesToPrev)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    fs::create_directories(install / ".updates");
    // A log of exactly 262144 bytes already rotates, so the limit itself is included.
    const std::string oldLog(262144, 'x');
    WriteFile(install / ".updates/updater.log", oldLog);
    WriteFile(install / ".updates/updater.log.prev", "generation before");

    EXPECT_EQ(runUpdater(arguments()), 0);
    // The earlier .prev file is overwritten, so one old generation is kept.
    EXPECT_EQ(ReadFile(install / ".updates/updater.log.prev"), oldLog);
    EXPECT_EQ(messages().front(), "updater started");
    EXPECT_TRUE(hostRestarted());
}

TEST_F(UpdaterEndToEnd, ParentOutlivingTheGraceIsTerminatedAndTheRunGoesOn)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    // Lingers instead of exiting, so the updater has to reach the end of its grace period.
    const auto parent = startFromInstall("marvu", {"--linger"});

    EXPECT_EQ(runUpdater(arguments(std::to_string(parent->id())), updaterForTestsProgram), 0);

    ASSERT_TRUE(parent->waitForExit(patience));
    EXPECT_EQ(parent->exitCode(), 128 + SIGKILL);
    ASSERT_GE(messages().size(), 3u);
    // The first two messages are the start and the options, so index 2 is the first thing the
    // updater did about the parent.
    EXPECT_EQ(messages()[2], "parent didn't exit within grace; terminating");
    EXPECT_EQ(verdict(), R"({"ok":true,"stage":"done","exitCode":0})");
    EXPECT_TRUE(hostRestarted());
}

TEST_F(UpdaterEndToEnd, AParentThatHasAlreadyEndedIsNeitherAwaitedNorMentioned)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    const auto parent = startFromInstall("marvu", {"--exit-after-ms", "0"});
    // Ended but not yet reaped, as a host that exited just before the installer looked.
    const std::string stat = "/proc/" + std::to_string(parent->id()) + "/stat";
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The state letter follows the program name in parentheses, and Z marks a process that has
    // ended but has not been reaped. The test must not call waitForExit on it before the updater
    // runs, as reaping would remove the entry.
    while (ReadFile(stat).find(") Z ") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // The loop also ends at its deadline, so the state is checked again before the test relies on
    // it.
    ASSERT_NE(ReadFile(stat).find(") Z "), std::string::npos);

    EXPECT_EQ(runUpdater(arguments(std::to_string(parent->id()))), 0);

    ASSERT_GE(messages().size(), 3u);
    // The digest line comes straight after the options, which shows that no message about the
    // parent was written.
    EXPECT_EQ(messages()[2], "sha256 actual=" + digest + " expected=" + digest);
    EXPECT_EQ(verdict(), R"({"ok":true,"stage":"done","exitCode":0})");
    EXPECT_TRUE(hostRestarted());
}

TEST_F(UpdaterEndToEnd, ProcessThatIsNotTheHostIsNeitherAwaitedNorTerminated)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    ProcessSpec sleeper;
    sleeper.program = "/bin/sleep";
    // Thirty seconds outlast the 20 that runUpdater allows, so the process cannot have ended by
    // itself before the check.
    sleeper.arguments = {"30"};
    const auto unrelated = runner->start(sleeper);

    EXPECT_EQ(runUpdater(arguments(std::to_string(unrelated->id())), updaterForTestsProgram), 0);

    // False means it is still running: a process id whose program is not the install's host must
    // be left alone.
    EXPECT_FALSE(unrelated->waitForExit(0ms));
    ASSERT_GE(messages().size(), 3u);
    EXPECT_EQ(messages()[2], "pid " + std::to_string(unrelated->id()) + " is not " + install.string()
                                 + "/marvu; not waiting for it");
    EXPECT_EQ(verdict(), R"({"ok":true,"stage":"done","exitCode":0})");
    EXPECT_TRUE(hostRestarted());
    // The test started it, so the test ends it and waits for it.
    unrelated->terminate();
    unrelated->waitForExit(patience);
}

namespace {

// One bad package and the outcome it must have. The write function gets the path to fill and the
// test's root, which one row needs for an absolute entry name.
struct RejectedPackage {
    std::string name;
    std::function<void(const fs::path &package, const fs::path &root)> write;
    bool wrongDigest = false;
    // In these rows the exit code is 0 when a check of the updater's own refuses the package, and
    // 1 when the listing tool fails.
    std::string verdict;
    // Compared as a beginning, so a row may leave out the part that differs from run to run.
    std::string lastMessage;
};

// Names the row in test names and failure messages.
void PrintTo(const RejectedPackage &row, std::ostream *out)
{
    *out << row.name;
}

// Adds the table row to the end-to-end fixture, so each row gets its own install folder.
class UpdaterRejects : public UpdaterEndToEnd, public ::testing::WithParamInterface<RejectedPackage> {};

const std::vector<RejectedPackage> rejectedPackages{
    {"WrongDigest",
     [](const fs::path &package, const fs::path &) {
         ZipWriter zip;
         // The package itself is complete, so the digest is the one reason left to refuse it.
         addCompletePackage(zip);
         zip.write(package);
     },
     true, R"({"ok":false,"stage":"verify","exitCode":0})", "FATAL: sha256 mismatch on zip"},
    {"MissingStagingEntry",
     [](const fs::path &package, const fs::path &) {
         ZipWriter zip;
         addCompletePackage(zip, "tun2socks");
         zip.write(package);
     },
     false, R"({"ok":false,"stage":"verify_staging","exitCode":0})", "FATAL: staging incomplete, missing: tun2socks"},
    {"ParentTraversal",
     [](const fs::path &package, const fs::path &) {
         ZipWriter zip;
         addCompletePackage(zip);
         // From .updates/staging, "../evil" would land in .updates and "../../evil" in the install
         // folder; the test looks in both places. The message names the first such entry.
         zip.addFile("../evil", "escaped");
         zip.addFile("../../evil", "escaped");
         zip.write(package);
     },
     false, R"({"ok":false,"stage":"extract","exitCode":0})", "FATAL: unsafe archive entry: ../evil"},
    {"AbsolutePath",
     [](const fs::path &package, const fs::path &root) {
         ZipWriter zip;
         addCompletePackage(zip);
         // Points into the test's own folder, so an escape would stay within reach of the check
         // and of the cleanup. That path changes with each run, which is why the expected message
         // stops before it.
         zip.addFile((root / "evil").string(), "escaped");
         zip.write(package);
     },
     false, R"({"ok":false,"stage":"extract","exitCode":0})", "FATAL: unsafe archive entry: "},
    {"SymbolicLink",
     [](const fs::path &package, const fs::path &) {
         ZipWriter zip;
         addCompletePackage(zip);
         // The name is harmless, so the entry passes the listing; the link is found once it has
         // been extracted to staging.
         zip.addSymlink("data/config", "/etc");
         zip.write(package);
     },
     false, R"({"ok":false,"stage":"verify_staging","exitCode":0})",
     "FATAL: staging holds a link or special file: data/config"},
    {"NotAnArchive",
     [](const fs::path &package, const fs::path &) { WriteFile(package, "this is not a zip archive"); },
     false, R"({"ok":false,"stage":"extract","exitCode":1})", "FATAL: tar list failed"},
};

}  // namespace

TEST_P(UpdaterRejects, PackageAndLeavesTheInstallAlone)
{
    const RejectedPackage &rejected = GetParam();
    rejected.write(package, root);
    // The rows write the file directly, so the digest is set here. The wrong one has the right
    // length of 64 digits, so it is refused for its value and not its form.
    digest = rejected.wrongDigest ? std::string(64, '0') : hexDigest(package);

    EXPECT_EQ(runUpdater(arguments()), 1);
    EXPECT_EQ(verdict(), rejected.verdict);
    ASSERT_FALSE(messages().empty());
    // The refusal must be the last line of the log, so nothing further was done after it.
    EXPECT_TRUE(messages().back().starts_with(rejected.lastMessage)) << messages().back();
    expectInstallUnchanged();
    // After a refusal the updater does not start the host, not even the old version.
    EXPECT_FALSE(hostStartedAtAll());
    // Covers the targets of the absolute entry and of both relative ones, in each row.
    for (const fs::path &escaped : {root / "evil", install / "evil", install / ".updates/evil"})
        EXPECT_FALSE(fs::exists(escaped)) << escaped;
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Packages, UpdaterRejects, ::testing::ValuesIn(rejectedPackages),
                         [](const ::testing::TestParamInfo<RejectedPackage> &info) { return info.param.name; });
