#include "main/app_root.h"

#include "l10n/l10n.h"
#include "main/app_root_view.h"
#include "platform/system_appearance.h"
#include "providers/secure_store_provider.h"
#include "screens/tickets/ticket_routes.h"
#include "providers/referral_providers.h"
#include "screens/about/about_update_check.h"
#include "screens/register/referral_invite_capture.h"
#include "screens/update/manifest_about_update_check.h"
#include "screens/update/update_service_gate_hooks.h"
#include "services/notification_service.h"
#include "theme/app_theme_x.h"
#include "views/app_hosts.h"

namespace marvu {
namespace {

std::vector<ProviderOverride> rootOverrides(std::shared_ptr<SecureStore> secureStore)
{
    std::vector<ProviderOverride> overrides;
    overrides.push_back(secureStoreProvider.overrideWithValue(std::move(secureStore)));
    // The sign-in screens ask the real update service; tests keep the hooks that find nothing.
    overrides.push_back(gateUpdateHooksProvider.overrideWith(
        [](Ref ref) -> std::shared_ptr<GateUpdateHooks> { return std::make_shared<UpdateServiceGateHooks>(ref); }));
    overrides.push_back(aboutUpdateCheckProvider.overrideWith([] { return std::make_unique<ManifestAboutUpdateCheck>(); }));
    overrides.push_back(inviteCaptureProvider.overrideWith([](Ref ref) -> std::shared_ptr<InviteCapture> {
        return std::make_shared<ReferralInviteCapture>(ref.read(referralCaptureServiceProvider));
    }));
    return overrides;
}

// The theme and localization singletons belong to the engine; they are only found once the
// module's types are known to it.
AppThemeX &themeTarget(QQmlEngine &engine)
{
    registerAppQmlTypes();
    return *AppThemeX::of(&engine);
}

}  // namespace

AppRoot::AppRoot(std::shared_ptr<SecureStore> secureStore, QQmlEngine &engine)
    : m_scope(rootOverrides(std::move(secureStore))),
      m_appearance(createSystemAppearance()),
      m_themeFollower(m_scope.container(), *m_appearance, themeTarget(engine)),
      m_localeFollower(m_scope.container(), *L10n::of(&engine), &engine)
{
    // A tapped reply notification opens its ticket over whatever screen is showing.
    NotificationService::instance().onTicketTap = [engine = &engine](const QString &ticketId) {
        AppHosts::of(engine)->navigator()->push(ticketDetailRoute(ticketId));
    };
}

AppRoot::~AppRoot()
{
    NotificationService::instance().onTicketTap = {};
}

}  // namespace marvu
