/*
 * Records the calls an update run makes on its host, so a test can read them back from plain
 * fields. Each override writes its record before it looks at its refusal, so a refused call still
 * counts as made, and a refusal stays set until the test resets it.
 */
#pragma once

#include "services/platform_error.h"
#include "services/update_host.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace marvu::test {

// The host's update methods as a recording: each call is kept, and each can be told to refuse.
class RecordingUpdateHost final : public UpdateHost {
public:
    QCoro::Task<void> addUpdateBypassRoutes(QStringList mirrors) override
    {
        added.append(mirrors);
        if (refuseAdd)
            throw *refuseAdd;
        // The co_return makes the body a coroutine, so a refusal surfaces where the task is
        // awaited.
        co_return;
    }

    QCoro::Task<void> removeUpdateBypassRoutes() override
    {
        ++removed;
        if (refuseRemove)
            throw *refuseRemove;
        co_return;
    }

    QCoro::Task<void> launchUpdater(QString zipPath, QString expectedSha256) override
    {
        launches.append({zipPath, expectedSha256});
        if (refuseLaunch)
            throw *refuseLaunch;
        co_return;
    }

    QList<QStringList> added;
    int removed = 0;
    QList<std::pair<QString, QString>> launches;
    std::optional<PlatformError> refuseAdd;
    std::optional<PlatformError> refuseRemove;
    std::optional<PlatformError> refuseLaunch;
};

}  // namespace marvu::test
