#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace marvu {

class Clipboard;
class PreferencesStore;

// What the clipboard gave for the registration form; both absent when nothing was captured.
struct ReferralCapture {
    std::optional<QString> campaignTag;  // lower case
    std::optional<QString> referralCode;  // upper case

    bool operator==(const ReferralCapture &) const = default;
};

// Picks an invite code and a campaign tag out of a copied invitation, for the registration form.
// Switched off for good once a registration on this machine succeeded.
class ReferralCaptureService {
public:
    static const QString consumedKey;  // "referral_capture_consumed"

    ReferralCaptureService(std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<Clipboard> clipboard);

    // Reads the clipboard once, unless the capture is used up. Never throws.
    QCoro::Task<ReferralCapture> tryCaptureAll();
    // Switches the capture off now for this run and, once written, for later runs; a failed write is
    // a debug line.
    QCoro::Task<void> markConsumed();

    // The first campaign tag of `text`, lower case; none without one.
    static std::optional<QString> extractCampaignTag(const QString &text);
    // The first invite code of `text`, upper case; none without one.
    static std::optional<QString> extractReferralCode(const QString &text);

private:
    ReferralCapture capture();

    std::shared_ptr<PreferencesStore> m_preferences;
    std::shared_ptr<Clipboard> m_clipboard;
    bool m_consumed = false;
};

}  // namespace marvu
