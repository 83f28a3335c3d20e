/*
 * Replaces an installed program with the contents of a package and leaves a log and a verdict file
 * behind. The steps hand over their results through fixed paths in the updates folder: the package
 * is copied there, its hash checked, its names listed, its files unpacked into a staging folder
 * and checked, and only then mirrored over the install folder. The order matters, because a
 * package that fails a check must never reach the mirror. A failing step calls Fatal(), which
 * logs, writes the verdict and throws to leave run().
 */
#include "installer_run.h"

#include "hidden_process.h"
#include "leftover_helpers.h"
#include "package_safety.h"
#include "parent_wait.h"
#include "sha256_verification.h"
#include "target_folder.h"
#include "tool_commands.h"

#include "platform/file_utilities.h"
#include "platform/process_runner.h"
#include "platform/utf8_path.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace marvu {
namespace {

std::string errorNumber(const std::error_code &error)
{
    return std::to_string(static_cast<unsigned>(error.value()));
}

// A time-out gives -1, and so does an unreadable exit status, as 0xFFFFFFFF turns into -1 in the
// cast. A tool that did not start gives 0, so a failure verdict can carry code 0.
std::int32_t verdictCode(const ProcessOutcome &outcome)
{
    return outcome.timedOut ? -1 : static_cast<std::int32_t>(outcome.exitCode);
}

// The flags must be tested too: exitCode stays 0 when the tool did not start or timed out, which
// alone would read as success.
bool succeeded(const ProcessOutcome &outcome)
{
    return outcome.started && !outcome.timedOut && outcome.exitCode == 0;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readWholeFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

}  // namespace

// The layout is built from m_options because the parameter has been moved from by then; this needs
// m_options declared before m_layout. The runner is kept by reference and must outlive this
// object.
InstallerRun::InstallerRun(UpdaterOptions options, ProcessRunner &runner, InstallerTimings timings)
    : m_options(std::move(options)), m_runner(runner), m_timings(timings), m_layout(m_options.targetDir)
{
}

int InstallerRun::run()
{
    // Neither early return leaves a log line or a verdict, since both paths are first set in
    // startUp().
    if (!m_options.hasRequiredOptions())
        return 1;
    // Checked before anything is written: the mirror would wipe a wrong folder.
    if (!IsInstallFolder(m_layout.targetDir, m_layout.hostProgram))
        return 1;
    try {
        startUp();
        WaitForParent(m_runner, m_log, m_options.processId(), m_layout.hostProgram, m_timings);
        stagePayload();
        verifyPayload();
        prepareStagingFolder();
        extract();
        checkStaging();
        StopLeftoverHelpers(m_runner, m_log, m_layout.targetDir, m_timings.helperStopLimit);
        mirror();
        recordSuccess();
        relaunch();
    } catch (const FatalExit &) {
        return 1;
    }
    m_log.WriteLogLine("updater finished successfully");
    return 0;
}

// Does not return: the exception unwinds to run(), so the steps need no error path after the call.
void InstallerRun::Fatal(const std::string &message, UpdaterStage stage, std::int32_t code)
{
    m_log.WriteLogLine("FATAL: " + message);
    m_verdict.WriteLastResult(false, stage, code);
    throw FatalExit{};
}

void InstallerRun::startUp()
{
    // A folder that cannot be created shows later, when the copy into it fails.
    CreatePrivateFolder(m_layout.updatesFolder);
    m_log.setPath(m_layout.log);
    m_verdict.setPath(m_layout.verdictFile);
    // Rotated before the first line is written, so this run's lines stay together.
    RotateUpdaterLog(m_layout.log);
    m_log.WriteLogLine("updater started");
    m_log.WriteLogLine(m_options.summary());
}

void InstallerRun::stagePayload()
{
    // The package is copied into the updates folder before it is verified, so the bytes that are
    // checked are the bytes that get extracted, whatever happens to the original meanwhile.
    std::error_code ignored;
    std::filesystem::remove(m_layout.payload, ignored);
    try {
        CopyToNewFile(PathFromUtf8(m_options.zip), m_layout.payload);
    } catch (const std::system_error &error) {
        Fatal("could not stage payload.zip, err=" + errorNumber(error.code()), UpdaterStage::Stage, 0);
    }
}

void InstallerRun::verifyPayload()
{
    if (!VerifySha256(m_log, m_layout.payload, m_options.sha256))
        Fatal("sha256 mismatch on zip", UpdaterStage::Verify, 0);
}

void InstallerRun::prepareStagingFolder()
{
    // Files left by an earlier run must go, or the mirror would carry them into the install
    // folder.
    RemoveTree(m_layout.staging);
    std::error_code error;
    std::filesystem::create_directory(m_layout.staging, error);
    if (error)
        Fatal("could not create staging dir, err=" + errorNumber(error), UpdaterStage::Stage, 0);
    // The mirror gives the install folder the staging folder's permissions, so they must be its own.
    const std::filesystem::file_status installFolder = std::filesystem::status(m_layout.targetDir, error);
    if (!error)
        std::filesystem::permissions(m_layout.staging, installFolder.permissions(), error);
}

void InstallerRun::extract()
{
    // The names are listed and checked before anything is unpacked, so a bad entry is never
    // written. Both tool runs have the full extractLimit, so the step can take about twice that.
    const ProcessOutcome listed = RunHiddenProcess(m_runner, m_log,
                                                   BuildTarListCommand(m_layout.payload, m_layout.payloadListing),
                                                   m_timings.extractLimit, m_timings.afterTerminate);
    if (!succeeded(listed))
        Fatal("tar list failed", UpdaterStage::Extract, verdictCode(listed));
    const std::string listing = readWholeFile(m_layout.payloadListing);
    std::error_code ignored;
    std::filesystem::remove(m_layout.payloadListing, ignored);
    if (const std::optional<std::string> unsafe = FindUnsafeArchiveEntry(listing))
        Fatal("unsafe archive entry: " + *unsafe, UpdaterStage::Extract, 0);

    const ProcessOutcome extracted = RunHiddenProcess(m_runner, m_log,
                                                      BuildTarCommand(m_layout.payload, m_layout.staging),
                                                      m_timings.extractLimit, m_timings.afterTerminate);
    if (!succeeded(extracted))
        Fatal("tar extract failed", UpdaterStage::Extract, verdictCode(extracted));
}

void InstallerRun::checkStaging()
{
    for (const std::string &entry : RequiredStagingFiles()) {
        std::error_code error;
        // symlink_status does not follow links, so even a dangling link counts as present here;
        // the search for non-plain entries below is what refuses it.
        if (!std::filesystem::exists(std::filesystem::symlink_status(m_layout.staging / PathFromUtf8(entry), error)))
            Fatal("staging incomplete, missing: " + entry, UpdaterStage::VerifyStaging, 0);
    }
    if (const std::optional<std::string> entry = FindNonPlainEntry(m_layout.staging))
        Fatal("staging holds a link or special file: " + *entry, UpdaterStage::VerifyStaging, 0);
    if (const std::optional<std::string> entry = LimitModes(m_layout.staging))
        Fatal("could not set the mode of " + *entry, UpdaterStage::VerifyStaging, 0);
    m_log.WriteLogLine("staging verified complete");
}

void InstallerRun::mirror()
{
    const ProcessOutcome mirrored = RunHiddenProcess(m_runner, m_log,
                                                     BuildMirrorCommand(m_layout.staging, m_layout.targetDir),
                                                     m_timings.mirrorLimit, m_timings.afterTerminate);
    // MirrorSucceeded judges the exit code, not the plain zero test of succeeded(). The flags come
    // first because exitCode is 0 for a tool that did not start.
    if (!mirrored.started || mirrored.timedOut || !MirrorSucceeded(mirrored.exitCode))
        Fatal(mirrorToolName + " failed", UpdaterStage::Mirror, verdictCode(mirrored));
}

void InstallerRun::recordSuccess()
{
    RemoveTree(m_layout.staging);
    std::error_code ignored;
    std::filesystem::remove(m_layout.payload, ignored);
    // Written before relaunch(), so the verdict is recorded by the time the new host starts.
    m_verdict.WriteLastResult(true, UpdaterStage::Done, 0);
}

void InstallerRun::relaunch()
{
    ProcessSpec host;
    host.program = m_layout.hostProgram;
    host.workingFolder = m_layout.targetDir;
    try {
        m_runner.startDetached(host);
    } catch (const std::system_error &error) {
        // The new files are already in place here, yet the run ends with status 1 and a Relaunch
        // verdict written after the successful one.
        Fatal("failed to relaunch " + Utf8FromPath(host.program.filename()), UpdaterStage::Relaunch, error.code().value());
    }
}

}  // namespace marvu
