/*
 * Supplies the introduction's panels as translated maps and keeps the index of the one shown.
 * Finishing goes to the onboarding notifier in a detached task, so the view does not wait for it.
 */
#include "screens/onboarding/onboarding_screen_model.h"

#include "providers/onboarding_provider.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"

#include <QVariantMap>

#include <algorithm>

namespace marvu {
namespace {

struct PanelData {
    const char *icon;
    const char *title;
    const char *body;
};

// The array takes its size from panelCount, which also sets the last index. Change both together:
// a missing entry would leave null text pointers.
constexpr PanelData panelData[OnboardingScreenModel::panelCount] = {
    {"bolt", "onboarding1Title", "onboarding1Body"},
    {"shield", "onboarding2Title", "onboarding2Body"},
    {"lock_outline", "onboarding3Title", "onboarding3Body"},
    {"card_giftcard", "onboarding4Title", "onboarding4Body"},
};

}  // namespace

OnboardingScreenModel::OnboardingScreenModel(QObject *parent) : ScreenViewModel(parent) {}

QVariantList OnboardingScreenModel::panels() const
{
    QVariantList panels;
    for (const PanelData &panel : panelData) {
        panels.append(QVariantMap{
            {QStringLiteral("icon"), QString::fromLatin1(panel.icon)},
            {QStringLiteral("title"), text(panel.title)},
            {QStringLiteral("body"), text(panel.body)},
        });
    }
    return panels;
}

void OnboardingScreenModel::setCurrentIndex(int index)
{
    // Out-of-range pages are pulled to the nearest end: -1 becomes 0 and 7 becomes 3.
    const int bounded = std::clamp(index, 0, panelCount - 1);
    if (bounded == m_currentIndex)
        return;
    m_currentIndex = bounded;
    emit currentIndexChanged();
}

void OnboardingScreenModel::finish()
{
    spawnDetached(container().notifier(onboardingProvider).markSeen());
}

}  // namespace marvu
