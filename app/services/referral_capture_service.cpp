/*
 * Matches copied text against two patterns and returns what their capture groups hold, in one
 * fixed letter case. tryCaptureAll runs capture, which checks the flag in memory, then the stored
 * flag, and only then the clipboard; markConsumed sets both flags. The static extractors ignore
 * the flags and work on any text.
 */
#include "services/referral_capture_service.h"

#include "services/preferences_store.h"
#include "services/system/clipboard.h"
#include "utils/debug_line.h"
#include "utils/ecma_pattern.h"
#include "utils/exception_text.h"

#include <QRegularExpression>

namespace marvu {
namespace {

// The invitation's patterns, written for PCRE2 with ECMAScript's meaning: its \s, and case
// folded for ASCII letters only.
const QRegularExpression &codePattern()
{
    // A code has six characters without 0, 1, I, L, O and U, after an ASCII or a full-width colon.
    // Nothing anchors its end, so "invite code: abc234xyz" gives abc234.
    static const QRegularExpression pattern(QStringLiteral("(?:邀请码|%1[%2]*%3)[:：][%2]*([2-9A-HJKMNP-TV-Za-hjkmnp-tv-z]{6})")
                                                .arg(asciiCaseless(u"invite"), ecmaWhiteSpaceMembers(), asciiCaseless(u"code")));
    return pattern;
}

const QRegularExpression &campaignPattern()
{
    // The \b keeps "src" from matching at the end of a longer word. A tag has 1 to 64 characters
    // and cannot start with a hyphen; a longer one is cut at 64.
    static const QRegularExpression pattern(QStringLiteral("(?:渠道|\\b%1)[:：][%2]*([A-Za-z0-9][A-Za-z0-9-]{0,63})")
                                                .arg(asciiCaseless(u"src"), ecmaWhiteSpaceMembers()));
    return pattern;
}

std::optional<QString> firstGroup(const QRegularExpression &pattern, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

}  // namespace

const QString ReferralCaptureService::consumedKey = QStringLiteral("referral_capture_consumed");

ReferralCaptureService::ReferralCaptureService(std::shared_ptr<PreferencesStore> preferences,
                                               std::shared_ptr<Clipboard> clipboard)
    : m_preferences(std::move(preferences)), m_clipboard(std::move(clipboard))
{
}

std::optional<QString> ReferralCaptureService::extractCampaignTag(const QString &text)
{
    const std::optional<QString> tag = firstGroup(campaignPattern(), text);
    return tag ? std::optional(tag->toLower()) : std::nullopt;
}

std::optional<QString> ReferralCaptureService::extractReferralCode(const QString &text)
{
    const std::optional<QString> code = firstGroup(codePattern(), text);
    return code ? std::optional(code->toUpper()) : std::nullopt;
}

QCoro::Task<ReferralCapture> ReferralCaptureService::tryCaptureAll()
{
    co_return capture();
}

ReferralCapture ReferralCaptureService::capture()
{
    // Checked apart from the stored flag, so that the capture stays off for this run even when
    // markConsumed could not write.
    if (m_consumed)
        return {};
    try {
        if (m_preferences->getBool(consumedKey).value_or(false))
            return {};
        const std::optional<QString> text = m_clipboard->text();
        if (!text || text->isEmpty())
            return {};
        // The two are independent: "src: Ab-1" alone gives the tag "ab-1" and no code.
        return {extractCampaignTag(*text), extractReferralCode(*text)};
    } catch (...) {
        debugLine(QStringLiteral("[ReferralCaptureService] capture failed: ") + exceptionText(std::current_exception()));
        return {};
    }
}

QCoro::Task<void> ReferralCaptureService::markConsumed()
{
    // Set before the write, which may throw.
    m_consumed = true;
    try {
        m_preferences->setBool(consumedKey, true);
    } catch (...) {
        debugLine(QStringLiteral("[ReferralCaptureService] markConsumed write failed: ")
                  + exceptionText(std::current_exception()));
    }
    co_return;
}

}  // namespace marvu
