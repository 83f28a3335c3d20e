#pragma once

#include <memory>

namespace marvu {

class PreferencesStore;

// When to ask a signed-in user to rate the service: after the third counted VPN session, once per
// version code. The counters live in the preferences store, so they survive restarts and are shared
// by every account on this installation.
class RatingNudgeService {
public:
    explicit RatingNudgeService(std::shared_ptr<PreferencesStore> preferences);

    void recordSession();
    bool shouldPrompt() const;
    void markPrompted();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace marvu
