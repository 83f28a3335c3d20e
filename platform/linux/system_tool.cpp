#include "linux/system_tool.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <unistd.h>

namespace marvu {

namespace {

// A killed tool is gone at once; this only bounds the reaping.
constexpr int kReapTimeoutMs = 1000;

}  // namespace

std::string SystemTool::Outcome::describeFailure(const std::string &operation) const
{
    std::string text = operation + ": ";
    if (!started)
        return text + "could not be started";
    if (timedOut)
        return text + "timed out";
    text += exitCode < 0 ? std::string("crashed") : "exit code " + std::to_string(exitCode);
    if (!errorOutput.empty())
        text += ": " + errorOutput;
    return text;
}

SystemTool::SystemTool(std::string path, std::chrono::milliseconds timeout) : m_path(std::move(path)), m_timeout(timeout)
{
}

bool SystemTool::isPresent() const
{
    return !m_path.empty() && m_path.front() == '/' && access(m_path.c_str(), X_OK) == 0;
}

SystemTool::Outcome SystemTool::run(const std::vector<std::string> &arguments, const std::string &input) const
{
    Outcome outcome;
    if (!isPresent())
        return outcome;
    QStringList argumentList;
    for (const std::string &argument : arguments)
        argumentList << QString::fromStdString(argument);
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(m_path), argumentList);
    // One bound for the whole run, start included.
    const QDeadlineTimer deadline(m_timeout);
    if (!process.waitForStarted(static_cast<int>(deadline.remainingTime())))
        return outcome;
    outcome.started = true;
    if (!input.empty())
        process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    if (!process.waitForFinished(static_cast<int>(deadline.remainingTime()))) {
        outcome.timedOut = true;
        process.kill();
        process.waitForFinished(kReapTimeoutMs);
        return outcome;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.exitCode = process.exitCode();
    outcome.errorOutput = process.readAllStandardError().trimmed().toStdString();
    return outcome;
}

}  // namespace marvu
