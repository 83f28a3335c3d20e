#pragma once

#include "models/app_public_config.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/dialog_presenter.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// ServiceStatusScreen: the outside status channels, the recovery code that restores the mirror list,
// and the diagnostic file to send to support by other means.
class ServiceStatusScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString telegramLink READ telegramLink NOTIFY changed)
    Q_PROPERTY(QString gitHubLink READ gitHubLink NOTIFY changed)

public:
    // Shown while the public configuration loads, failed, or leaves a channel out.
    static inline const QString defaultTelegramLink = QStringLiteral("https://t.me/marvu_status");
    static inline const QString defaultGitHubLink = QStringLiteral("https://marvu-status.github.io/");
    static constexpr int copiedDisplayMs = 2000;
    static constexpr int restoreDisplayMs = 3000;

    explicit ServiceStatusScreenModel(QObject *parent = nullptr);

    QString telegramLink() const;
    QString gitHubLink() const;

    // Opens an https, http or mailto link; anything else, or a launcher failure, does nothing.
    Q_INVOKABLE void openLink(const QString &link);
    Q_INVOKABLE void copyLink(const QString &link);
    Q_INVOKABLE void restore();
    Q_INVOKABLE void exportDiagnostic();
    Q_INVOKABLE void back();

    QCoro::Task<void> restoreNow();
    QCoro::Task<void> exportNow();

    // The restore dialog, starting with `code` in its field.
    static DialogRequest restoreDialog(const QString &code);

signals:
    void changed();

protected:
    void started() override;

private:
    AsyncValue<AppPublicConfig> m_config = AsyncValue<AppPublicConfig>::loading();
    ProviderSubscription m_configWatch;
};

}  // namespace marvu
