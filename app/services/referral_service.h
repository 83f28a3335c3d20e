#pragma once

#include "models/public_referral_config.h"
#include "models/referral_entry.h"
#include "models/referral_stats.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace marvu {

class AuthService;

// The invitation API: the user's figures, the invited friends, the programme's settings and the
// count of new reward notifications. A status it does not accept throws ServiceException; an answer
// of the wrong shape throws the reader's error; the client's own failures pass through.
class ReferralService {
public:
    explicit ReferralService(std::shared_ptr<AuthService> authService);

    QCoro::Task<ReferralStats> getStats();
    QCoro::Task<QList<ReferralEntry>> getHistory();
    QCoro::Task<PublicReferralConfig> getPublicConfig();
    // How many reward notifications the backend hands out (and forgets) now; 0 on any failure.
    QCoro::Task<int> consumeNotifications();

private:
    std::shared_ptr<AuthService> m_authService;
};

}  // namespace marvu
