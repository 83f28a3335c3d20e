/*
 * Drives the about page from the update check's state. The subscription made at start mirrors
 * whether an update is offered, and each change is announced through one signal. A tap on the
 * update tile starts a detached coroutine that shows the dialog or refreshes first, with the busy
 * flag keeping out a second run.
 */
#include "screens/about/about_screen_model.h"

#include "screens/about/about_update_check.h"
#include "screens/screen_routes.h"
#include "state/provider_container.h"
#include "utils/build_config.h"
#include "utils/spawn_detached.h"
#include "views/snackbar_host.h"

namespace marvu {

namespace {

constexpr int upToDateDisplayMs = 2000;
constexpr int tapsToOpenLog = 7;

}  // namespace

AboutScreenModel::AboutScreenModel(QObject *parent) : ScreenViewModel(parent) {}

void AboutScreenModel::started()
{
    m_updateWatch = container().listen(
        aboutUpdateCheckProvider,
        [this](const auto &, bool offered) {
            m_updateOffered = offered;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString AboutScreenModel::versionText() const
{
    return QStringLiteral("v") + BuildConfig::current().versionName;
}

void AboutScreenModel::setBusy(bool busy)
{
    m_busy = busy;
    emit changed();
}

void AboutScreenModel::checkForUpdates()
{
    if (!m_busy)
        spawnDetached(check());
}

QCoro::Task<void> AboutScreenModel::check()
{
    AboutUpdateCheck &updates = container().notifier(aboutUpdateCheckProvider);
    const AliveToken alive = aliveToken();
    // This path leaves busy unset, so no spinner shows behind the open dialog.
    if (updates.state()) {
        co_await updates.showUpdateDialog(dialogs());
        co_return;
    }
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await updates.refreshAuthenticated();
        // The page may have closed during the refresh; dialog and snackbar are then left alone.
        if (alive.isAlive()) {
            if (updates.state()) {
                co_await updates.showUpdateDialog(dialogs());
            } else {
                SnackMessage message = SnackMessage::plain(text("aboutUpToDate"));
                message.displayMs = upToDateDisplayMs;
                snackbar().show(std::move(message));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.isAlive())
        setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

void AboutScreenModel::versionTapped()
{
    // Taps one to six only raise the counter. The seventh resets it before the log opens, so
    // opening it again takes seven more.
    if (++m_versionTaps < tapsToOpenLog)
        return;
    m_versionTaps = 0;
    navigator().push(logScreenRoute());
}

}  // namespace marvu
