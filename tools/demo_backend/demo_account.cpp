/*
 * Renews or switches an account's timed role, adding to unused time only if the role stays the
 * same.
 */
#include "tools/demo_backend/demo_account.h"

#include "tools/demo_backend/demo_reply.h"

namespace marvu::demo {

void DemoAccount::extendMembership(const QString &newRole, std::chrono::days length, const IsoTime &now)
{
    // Decided before role is overwritten, or a change from vip to svip would look like a renewal.
    const bool running = role == newRole && vipExpiresAt && vipExpiresAt->instant() > now.instant();
    vipExpiresAt = later(running ? *vipExpiresAt : now, length);
    role = newRole;
}

}  // namespace marvu::demo
