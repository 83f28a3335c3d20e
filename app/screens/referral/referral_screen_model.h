#pragma once

#include "models/public_referral_config.h"
#include "models/referral_entry.h"
#include "models/referral_stats.h"
#include "models/user.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// ReferralScreen's state: the balance and invitation figures, the code and its three ways out (the
// invitation text, the bare code, the QR card), the invited friends and the cap request. Checks once
// per opening whether new rewards arrived.
class ReferralScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 balance READ balance NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(QString statsState READ statsState NOTIFY changed)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    Q_PROPERTY(bool showCap READ showCap NOTIFY changed)
    Q_PROPERTY(QString capText READ capText NOTIFY changed)
    Q_PROPERTY(QStringList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString referralCode READ referralCode NOTIFY changed)
    Q_PROPERTY(bool canCopyMessage READ canCopyMessage NOTIFY changed)
    Q_PROPERTY(bool canShareQr READ canShareQr NOTIFY changed)
    Q_PROPERTY(QString historyState READ historyState NOTIFY changed)
    Q_PROPERTY(QVariantList invites READ invites NOTIFY changed)

public:
    explicit ReferralScreenModel(QObject *parent = nullptr);

    qint64 balance() const;
    bool blocked() const;
    // "loading", "error" or "data"; a reload keeps what was shown before.
    QString statsState() const { return m_statsState; }
    // Empty without pending credits.
    QString pendingText() const;
    bool showCap() const;
    QString capText() const;
    // "Invited 3", "Connected 2", "Rewarded 1", "Upgraded 0".
    QStringList chips() const;
    QString referralCode() const;
    bool canCopyMessage() const { return settings() != nullptr; }
    bool canShareQr() const;
    // "loading", "error" or "data"; a reload keeps what was shown before.
    QString historyState() const { return m_historyState; }
    // One map per friend: name, label, tone.
    QVariantList invites() const;

    // The invitation text, or empty while the settings are not at hand.
    QString inviteMessage() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openRewardRules();
    Q_INVOKABLE void openRedeem();
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void copyMessage();
    Q_INVOKABLE void copyCode();
    Q_INVOKABLE void openShareSheet();
    Q_INVOKABLE void applyQuota();
    Q_INVOKABLE void appeal();

    // The notification check of this opening, for tests to wait for.
    QCoro::Task<void> checkNotifications();

signals:
    void changed();

protected:
    void started() override;

private:
    const PublicReferralConfig *settings() const;
    const ReferralStats *stats() const;
    void copy(const QString &text);

    std::optional<User> m_user;
    AsyncValue<ReferralStats> m_stats = AsyncValue<ReferralStats>::loading();
    AsyncValue<QList<ReferralEntry>> m_history = AsyncValue<QList<ReferralEntry>>::loading();
    AsyncValue<PublicReferralConfig> m_config = AsyncValue<PublicReferralConfig>::loading();
    QString m_statsState = QStringLiteral("loading");
    QString m_historyState = QStringLiteral("loading");
    ProviderSubscription m_authSubscription;
    ProviderSubscription m_statsSubscription;
    ProviderSubscription m_historySubscription;
    ProviderSubscription m_configSubscription;
};

}  // namespace marvu
