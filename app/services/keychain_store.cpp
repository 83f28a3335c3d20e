#include "services/keychain_store.h"

#include "services/store_error.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace marvu {
namespace {

template <typename Job>
std::unique_ptr<Job> newJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Runs the job to its end; throws StoreError for any outcome but success or, when allowed, a
// missing entry.
QCoro::Task<void> run(QKeychain::Job &job, const QString &operation, bool missingIsFine)
{
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    const bool succeeded =
        job.error() == QKeychain::NoError || (missingIsFine && job.error() == QKeychain::EntryNotFound);
    if (!succeeded) {
        throw StoreError(QStringLiteral("keychain %1 \"%2\": %3")
                             .arg(operation, job.key(), job.errorString())
                             .toStdString());
    }
}

}  // namespace

KeychainStore::KeychainStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<bool> KeychainStore::answers(QString service, std::chrono::milliseconds wait)
{
    auto job = newJob<QKeychain::ReadPasswordJob>(service, QStringLiteral("keychain-probe"));
    job->start();
    const auto finished = co_await qCoro(job.get(), &QKeychain::Job::finished, wait);
    if (!finished) {
        // A keychain that waits for a prompt may still finish later; the job then deletes itself.
        job.release()->setAutoDelete(true);
        co_return false;
    }
    co_return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key)
{
    auto job = newJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(*job, QStringLiteral("read"), true);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<void> KeychainStore::write(QString key, QString value)
{
    auto job = newJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(*job, QStringLiteral("write"), false);
}

QCoro::Task<void> KeychainStore::remove(QString key)
{
    auto job = newJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(*job, QStringLiteral("remove"), true);
}

}  // namespace marvu
