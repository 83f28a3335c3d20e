#pragma once

#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// AboutScreen's state: the version, the update tile (its subtitle follows the last manifest; a spinner
// while a check runs) and the count of taps on the version, whose seventh opens the log viewer. Both
// start afresh with each opened page.
class AboutScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool updateOffered READ updateOffered NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit AboutScreenModel(QObject *parent = nullptr);

    QString versionText() const;
    bool updateOffered() const { return m_updateOffered; }
    bool busy() const { return m_busy; }

    // The update tile; ignored while a check runs.
    Q_INVOKABLE void checkForUpdates();
    // An offer already known opens the update dialog at once; otherwise the signed-in check runs
    // and either opens the dialog or says "Up to date". A failure is passed on once busy is cleared.
    QCoro::Task<void> check();
    Q_INVOKABLE void versionTapped();

signals:
    void changed();

protected:
    void started() override;

private:
    void setBusy(bool busy);

    bool m_updateOffered = false;
    bool m_busy = false;
    int m_versionTaps = 0;
    ProviderSubscription m_updateWatch;
};

}  // namespace marvu
