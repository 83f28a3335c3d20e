/*
 * Counts sessions and decides from three stored values whether a rating prompt is due. The check
 * itself writes nothing, so a caller that prompts must call markPrompted afterwards, or the next
 * check can say yes again.
 */
#include "services/rating_nudge_service.h"

#include "services/preferences_store.h"
#include "utils/build_config.h"
#include "utils/clock.h"

#include <chrono>

namespace marvu {
namespace {

const QString sessionsKey = QStringLiteral("rating_nudge_sessions");
const QString lastPromptKey = QStringLiteral("rating_nudge_last_prompt_ms");
const QString promptedVersionKey = QStringLiteral("rating_nudge_prompted_version");

constexpr qint64 sessionsBeforePrompt = 3;
// 30 x 86,400,000 ms; the product does not fit a signed 32-bit integer, hence qint64.
constexpr qint64 promptGapMs = 2592000000;  // 30 days

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current().now().time_since_epoch()).count();
}

}  // namespace

RatingNudgeService::RatingNudgeService(std::shared_ptr<PreferencesStore> preferences)
    : m_preferences(std::move(preferences))
{
}

void RatingNudgeService::recordSession()
{
    m_preferences->setInt(sessionsKey, m_preferences->getInt(sessionsKey).value_or(0) + 1);
}

bool RatingNudgeService::shouldPrompt() const
{
    if (m_preferences->getInt(sessionsKey).value_or(0) < sessionsBeforePrompt)
        return false;
    // Before the first prompt no version is stored, and an empty optional never equals a number.
    if (m_preferences->getInt(promptedVersionKey) == BuildConfig::current().versionCode)
        return false;
    // With no stored prompt the gap is counted from the epoch and passes.
    return nowMs() - m_preferences->getInt(lastPromptKey).value_or(0) >= promptGapMs;
}

void RatingNudgeService::markPrompted()
{
    m_preferences->setInt(lastPromptKey, nowMs());
    m_preferences->setInt(promptedVersionKey, BuildConfig::current().versionCode);
}

}  // namespace marvu
