/*
 * Runs the tab frame: which tab is current, which pages the tabs load, and which tabs carry a dot.
 * The dots are worked out again on each change of the sign-in state, while the current tab changes
 * only through tapTab, which asks for an account first where one is needed.
 */
#include "screens/shell/main_shell_model.h"

#include "providers/auth_provider.h"
#include "screens/plans/plans_screen_model.h"
#include "screens/screen_routes.h"
#include "state/provider_container.h"
#include "views/navigator.h"

namespace marvu {

MainShellModel::MainShellModel(QObject *parent) : ScreenViewModel(parent) {}

void MainShellModel::started()
{
    m_authWatch = container().listen(authProvider, [this](const auto &, const AuthState &) { updateDots(); });
    // The first state is read here, so the dots do not wait for a change.
    updateDots();
}

QUrl MainShellModel::homePage() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/home/HomeScreen.qml"));
}

QUrl MainShellModel::plansPage() const
{
    return plansScreenRoute().page;
}

QUrl MainShellModel::profilePage() const
{
    return profileScreenRoute().page;
}

void MainShellModel::updateDots()
{
    const std::optional<User> user = container().read(authProvider).user();
    // Without a user both dots are off, so signing out clears them.
    const bool home = user && user->unreadTicketReplies > 0;
    const bool me = user && user->unreadReferral() > 0;
    if (home == m_homeDot && me == m_meDot)
        return;
    m_homeDot = home;
    m_meDot = me;
    emit dotsChanged();
}

void MainShellModel::tapTab(int index)
{
    if (index < 0 || index > 2)
        return;
    // Asked before the same-tab check, so without an account a tap on tab 1 or 2 leads to login
    // even if that tab is current.
    if (index != 0 && container().read(authProvider).status() != AuthStatus::authenticated) {
        navigator().push(loginScreenRoute());
        return;
    }
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

}  // namespace marvu
