/*
 * Creates the announcement client and fetches the list through it for the current role.
 */
#include "providers/announcement_providers.h"

#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "services/announcement_service.h"

namespace marvu {

const Provider<std::shared_ptr<AnnouncementService>> announcementServiceProvider([](Ref ref) {
    return std::make_shared<AnnouncementService>(ref.read(authServiceProvider));
});

const FutureProvider<QList<Announcement>> announcementsProvider([](Ref ref) -> QCoro::Task<QList<Announcement>> {
    // Watching, not reading, the sign-in state is what makes a change of it run this fetch again.
    const AuthState auth = ref.watch(authProvider);
    const std::shared_ptr<AnnouncementService> service = ref.read(announcementServiceProvider);
    // Stays empty without a user, and the service is then asked without a role.
    std::optional<QString> role;
    if (auth.user())
        role = auth.user()->role;
    co_return co_await service->fetch(std::move(role));
});

}  // namespace marvu
