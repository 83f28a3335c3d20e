#pragma once

#include "l10n/app_localizations.h"
#include "state/provider_subscription.h"
#include "utils/alive_flag.h"
#include "views/screen_context.h"

#include <QObject>
#include <QQmlParserStatus>

#include <memory>
#include <optional>

namespace marvu {

class Clipboard;
class DialogPresenter;
class Navigator;
class ProviderContainer;
class ShareSheet;
class SnackbarHost;

// Base of the screens' view models. Made in QML, a view model starts once its properties are set,
// with the engine's hosts and the root scope (AppHosts::contextOf); tests and C++ callers make it
// with any context and call `start` themselves. The object's life is the screen's: a coroutine
// takes `aliveToken()` and checks it after each `co_await` ("still mounted").
class ScreenViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool isChinese READ isChinese NOTIFY localizationChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    explicit ScreenViewModel(QObject *parent = nullptr);
    ~ScreenViewModel() override;

    // Once only; later calls are ignored.
    void start(const ScreenContext &context);
    bool isStarted() const { return m_context.has_value(); }

    // The active localization follows the locale's language, English for an unsupported one.
    bool isChinese() const;
    // The locale's language code as it stands ("zh", "en", ...).
    QString languageCode() const;

    // The screen is on view; QML binds its item's visibility. Every change a screen shows draws a
    // frame of the window, also under another tab or page, so a hidden screen may hold its changes
    // back until it shows again. True unless set.
    bool shown() const { return m_shown; }
    void setShown(bool shown);

signals:
    void localizationChanged();
    void shownChanged();

protected:
    // The context is set and the properties given at creation are in place.
    virtual void started() {}

    ProviderContainer &container() const;
    Navigator &navigator() const;
    DialogPresenter &dialogs() const;
    SnackbarHost &snackbar() const;
    // The system's clipboard and share sheet; null where the window has none.
    Clipboard *clipboard() const;
    ShareSheet *shareSheet() const;
    AliveToken aliveToken() const { return m_alive.token(); }
    // A text of the active localization by key.
    QString text(const char *key) const;
    const AppLocalizations &localizations() const { return *m_localizations; }

    // True when signed in; otherwise the sign-in page is pushed.
    bool requireSignIn();
    // Tapping the listed node with this id (selectAndConnect), with the node dialogs of
    // nodeDialogsProvider; a node none can connect to says "No servers available". True when a
    // connect was started; an unlisted id does nothing.
    bool tapListedNode(const QString &serverId);

private:
    void classBegin() override {}
    void componentComplete() override;

    std::optional<ScreenContext> m_context;
    std::unique_ptr<AppLocalizations> m_localizations;
    QString m_languageCode;
    ProviderSubscription m_localeSubscription;
    AliveFlag m_alive;
    bool m_shown = true;
};

}  // namespace marvu
