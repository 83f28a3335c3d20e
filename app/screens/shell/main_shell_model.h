#pragma once

#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// The three-tab frame for guests and signed-in users: Home, Plans and Me, all kept alive. Plans and
// Me need an account: anyone else gets the login page instead and stays on the current tab. The
// Home and Me tabs carry a dot while the account has unread ticket replies or other notices.
class MainShellModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool homeDot READ homeDot NOTIFY dotsChanged)
    Q_PROPERTY(bool meDot READ meDot NOTIFY dotsChanged)
    Q_PROPERTY(QUrl homePage READ homePage CONSTANT)
    Q_PROPERTY(QUrl plansPage READ plansPage CONSTANT)
    Q_PROPERTY(QUrl profilePage READ profilePage CONSTANT)

public:
    explicit MainShellModel(QObject *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    bool homeDot() const { return m_homeDot; }
    bool meDot() const { return m_meDot; }
    QUrl homePage() const;
    QUrl plansPage() const;
    QUrl profilePage() const;

    Q_INVOKABLE void tapTab(int index);

signals:
    void currentIndexChanged();
    void dotsChanged();

protected:
    void started() override;

private:
    void updateDots();

    int m_currentIndex = 0;
    bool m_homeDot = false;
    bool m_meDot = false;
    ProviderSubscription m_authWatch;
};

}  // namespace marvu
