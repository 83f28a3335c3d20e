#pragma once

#include "services/update_host.h"

#include <embedding/channel_value.h>

namespace marvu {

class Messenger;

// UpdateHost over the host's "com.lanvex/vpn_channel". Without a messenger (no host around) every
// call fails with a plain error.
class ChannelUpdateHost final : public UpdateHost {
public:
    explicit ChannelUpdateHost(Messenger *messenger);

    QCoro::Task<void> addUpdateBypassRoutes(QStringList mirrors) override;
    QCoro::Task<void> removeUpdateBypassRoutes() override;
    QCoro::Task<void> launchUpdater(QString zipPath, QString expectedSha256) override;

private:
    QCoro::Task<void> call(QString method, ChannelValue arguments);

    Messenger *m_messenger;
};

}  // namespace marvu
