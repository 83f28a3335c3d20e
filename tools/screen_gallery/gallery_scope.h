#pragma once

#include "models/user.h"
#include "providers/auth_notifier.h"
#include "state/provider_override.h"

#include <vector>

namespace marvu {

// The sample data the gallery's screens show in place of the backend: a paid VIP member, the
// plans on sale and a purchase history with every status.
std::vector<ProviderOverride> galleryOverrides();

// Pauses the invitation programme for the sheet named `sheet` when it shows the paused rules.
void showReferralSample(const QString &sheet);

// The sample member: a VIP with 23 days left and 180 credits.
User galleryMember();

// The sign-in state of the sample member, nothing fetched; the sheets that show another member set it.
class GalleryAuthNotifier final : public AuthNotifier {
public:
    using AuthNotifier::setState;

protected:
    AuthState build() override { return AuthState(AuthStatus::authenticated, galleryMember()); }
};

}  // namespace marvu
