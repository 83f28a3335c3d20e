/*
 * Feeds the log page from the connection state and copies the log to the clipboard. Each state
 * change passes its lines to the list model and raises only the signals that apply.
 */
#include "screens/about/log_screen_model.h"

#include "providers/vpn_provider.h"
#include "services/system/clipboard.h"
#include "state/provider_container.h"
#include "views/snackbar_host.h"

namespace marvu {

namespace {

constexpr int copiedDisplayMs = 2000;

}  // namespace

LogScreenModel::LogScreenModel(QObject *parent) : ScreenViewModel(parent) {}

void LogScreenModel::started()
{
    m_vpnWatch = container().listen(
        vpnProvider,
        [this](const std::optional<VpnState> &previous, const VpnState &next) {
            // Taken before the lines are replaced, so the signal fires only when the log turns
            // from empty to filled or back.
            const bool had = hasLines();
            m_lines.setLines(next.logLines());
            if (had != hasLines())
                emit hasLinesChanged();
            // Without a previous state there is no count to compare, so no scroll is requested.
            if (previous && previous->logLines().size() != next.logLines().size())
                emit followRequested();
        },
        ListenStart::fireImmediately);
}

void LogScreenModel::copyAll()
{
    Clipboard *system = clipboard();
    if (!hasLines() || !system)
        return;
    system->setText(m_lines.lines().join(QLatin1Char('\n')));
    SnackMessage message = SnackMessage::plain(text("xrayLogCopied"));
    message.displayMs = copiedDisplayMs;
    snackbar().show(std::move(message));
}

}  // namespace marvu
