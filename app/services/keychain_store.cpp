#include "services/keychain_store.h"

#include "services/store_error.h"

#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <qt6keychain/keychain.h>

#include <memory>

namespace marvu {
namespace {

// Whether a session bus is there to carry the keychain's calls. Without one, D-Bus would start a bus
// of its own (dbus-launch) and the keychain daemon on it, both outliving this process.
bool sessionBusReachable()
{
#ifdef Q_OS_WIN
    return true;
#else
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
#endif
}

void requireSessionBus(const QString &operation, const QString &key)
{
    if (!sessionBusReachable())
        throw StoreError(QStringLiteral("keychain %1 \"%2\": no session bus, so no keychain can be reached")
                             .arg(operation, key)
                             .toStdString());
}

template <typename Job>
std::unique_ptr<Job> newJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Runs the job to its end, waiting at most `limit`; throws StoreError for any outcome but success
// or, when allowed, a missing entry.
QCoro::Task<void> run(std::unique_ptr<QKeychain::Job> &job, const QString &operation, bool missingIsFine,
                      std::chrono::milliseconds limit)
{
    requireSessionBus(operation, job->key());
    job->start();
    const auto finished = co_await qCoro(job.get(), &QKeychain::Job::finished, limit);
    if (!finished) {
        const QString key = job->key();
        // The keychain may still answer later; the job then deletes itself.
        job.release()->setAutoDelete(true);
        throw StoreError(QStringLiteral("keychain %1 \"%2\": no answer within %3 ms; a locked keyring may be "
                                        "waiting for its password")
                             .arg(operation, key)
                             .arg(limit.count())
                             .toStdString());
    }
    const bool succeeded =
        job->error() == QKeychain::NoError || (missingIsFine && job->error() == QKeychain::EntryNotFound);
    if (!succeeded) {
        throw StoreError(QStringLiteral("keychain %1 \"%2\": %3")
                             .arg(operation, job->key(), job->errorString())
                             .toStdString());
    }
}

}  // namespace

KeychainStore::KeychainStore(QString service, std::chrono::milliseconds callLimit)
    : m_service(std::move(service)), m_callLimit(callLimit)
{
}

QCoro::Task<KeychainProbe> KeychainStore::probe(QString service, std::chrono::milliseconds wait)
{
    if (!sessionBusReachable())
        co_return KeychainProbe::Unavailable;
    auto job = newJob<QKeychain::ReadPasswordJob>(service, QStringLiteral("keychain-probe"));
    job->start();
    const auto finished = co_await qCoro(job.get(), &QKeychain::Job::finished, wait);
    if (!finished) {
        // A keychain that waits for a prompt may still finish later; the job then deletes itself.
        job.release()->setAutoDelete(true);
        co_return KeychainProbe::Silent;
    }
    const bool answered = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    co_return answered ? KeychainProbe::Answers : KeychainProbe::Unavailable;
}

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key)
{
    std::unique_ptr<QKeychain::Job> job = newJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job, QStringLiteral("read"), true, m_callLimit);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    co_return static_cast<QKeychain::ReadPasswordJob &>(*job).textData();
}

QCoro::Task<void> KeychainStore::write(QString key, QString value)
{
    auto writeJob = newJob<QKeychain::WritePasswordJob>(m_service, key);
    writeJob->setTextData(value);
    std::unique_ptr<QKeychain::Job> job = std::move(writeJob);
    co_await run(job, QStringLiteral("write"), false, m_callLimit);
}

QCoro::Task<void> KeychainStore::remove(QString key)
{
    std::unique_ptr<QKeychain::Job> job = newJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job, QStringLiteral("remove"), true, m_callLimit);
}

}  // namespace marvu
