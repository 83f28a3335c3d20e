/*
 * Loads the announcement pill from its QML into a real window over canned backend answers and
 * checks its turning titles, its width, its tap and its stillness while the app is away; a last
 * test loads the help pages in English and Chinese. Answers, preferences and overrides come first,
 * then the root scope, then the QML that reads from it. Virtual timers decide when a title
 * changes, but the change itself runs in real time and has to be waited for.
 */
#include "integration/help/help_screens_fixture.h"
#include "main/app_root_view.h"
#include "screens/screen_routes.h"
#include "state/root_scope.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// The pill as the home bar shows it, its view model made by QML in the root scope.
class AnnouncementChipWindow : public HelpScreensTest {
protected:
    // The answer, the language and the scope are in place before component.create(), because the
    // chip's view model is made along with it.
    void SetUp() override
    {
        // The first item has a Chinese and an English title, so seeing the English one proves that
        // the stored language is used; the second is too long for the pill and puts the width
        // limit to work.
        const Json items = Json::array({Json{{"id", "1"}, {"titleZh", "短"}, {"titleEn", "Maintenance tonight"}},
                                        Json{{"id", "2"}, {"titleEn", "A very long announcement title that cannot fit in the pill at all"}},
                                        Json{{"id", "3"}, {"titleEn", "New nodes"}}});
        answer("GET", QStringLiteral("/announcements"), 200, text(Json{{"announcements", items}}));
        m_preferences->setString(LocaleNotifier::preferenceKey, QStringLiteral("en"));
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_authService),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            timerSourceProvider.overrideWithValue(std::shared_ptr<TimerSource>(m_timers)),
            appLifecycleProvider.overrideWithValue(std::shared_ptr<AppLifecycle>(m_lifecycle)),
        });
        useAppControlsStyle();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Marvu/views/AnnouncementChip.qml")));
        m_chip = qobject_cast<QQuickItem *>(component.create());
        ASSERT_TRUE(m_chip) << component.errorString().toStdString();
        m_window.resize(480, 120);
        m_chip->setParentItem(m_window.contentItem());
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // setParentItem gives the chip a place in the scene but no owner, so it is deleted here, while
    // the window and the engine still exist.
    void TearDown() override { delete m_chip; }

    QString shownTitle() const
    {
        auto *title = m_chip->findChild<QQuickItem *>(QStringLiteral("announcementChipTitle"));
        return title ? title->property("text").toString() : QString();
    }

    std::unique_ptr<RootScope> m_root;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQuickItem *m_chip = nullptr;
};

TEST_F(AnnouncementChipWindow, ItTurnsEveryFiveSecondsWithinItsWidth)
{
    ASSERT_TRUE(eventually([&] { return shownTitle() == "Maintenance tonight"; }));
    EXPECT_GT(m_chip->implicitHeight(), 0);
    QStringList shown;
    // Three announcements and three turns of 5 s: the second title, the third, then the first
    // again, so the last turn proves the wrap.
    for (int tick = 0; tick < 3; ++tick) {
        m_timers->advance(5s);
        QTest::qWait(400);  // past the 350 ms change
        shown.append(shownTitle());
        EXPECT_LE(m_chip->width(), 220.0) << shownTitle().toStdString();
        EXPECT_LE(m_chip->implicitWidth(), 220.0);
    }
    EXPECT_EQ(shown, (QStringList{"A very long announcement title that cannot fit in the pill at all", "New nodes",
                                  "Maintenance tonight"}));

    // mouseClick takes window coordinates, hence the mapping. The spy names its signal as a string
    // because QQuickItem has no C++ signal called tapped.
    const QPointF centre = m_chip->mapToScene(QPointF(m_chip->width() / 2, m_chip->height() / 2));
    QSignalSpy tapped(m_chip, SIGNAL(tapped()));
    QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    EXPECT_EQ(tapped.count(), 1);
}

// Another window in front (or none shown): every change would draw frames nobody sees.
TEST_F(AnnouncementChipWindow, ItHoldsItsTitleWhileTheWindowIsNotActive)
{
    ASSERT_TRUE(eventually([&] { return shownTitle() == "Maintenance tonight"; }));
    for (const AppLifecycleState away : {AppLifecycleState::inactive, AppLifecycleState::paused}) {
        m_lifecycle->set(away);
        m_timers->advance(5s);
        QTest::qWait(400);
        EXPECT_EQ(shownTitle().toStdString(), "Maintenance tonight") << int(away);
    }

    // The 10 s spent away are not made up: one more turn leads to the second title, where three
    // turns would have come back to the first.
    m_lifecycle->set(AppLifecycleState::resumed);
    m_timers->advance(5s);
    EXPECT_TRUE(eventually([&] { return shownTitle() == "A very long announcement title that cannot fit in the pill at all"; }));
}

TEST_F(AnnouncementChipWindow, EveryHelpPageLoadsInBothLanguages)
{
    // A failed binding does not make create() fail; the engine reports it as a warning, so
    // warnings are gathered over all the loads and must be empty at the end.
    QStringList warnings;
    QObject::connect(&m_engine, &QQmlEngine::warnings, [&warnings](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings.append(error.toString());
    });
    for (const char *language : {"en", "zh"}) {
        m_root->container().notifier(localeProvider).setLocale(QString::fromLatin1(language));
        for (const Route &route : {serviceStatusScreenRoute(), feedbackScreenRoute(), announcementListScreenRoute(),
                                   helpCenterScreenRoute()}) {
            QQmlComponent component(&m_engine, route.page);
            std::unique_ptr<QObject> page(component.create());
            EXPECT_TRUE(page) << route.page.toString().toStdString() << ": " << component.errorString().toStdString();
            if (auto *item = qobject_cast<QQuickItem *>(page.get())) {
                item->setParentItem(m_window.contentItem());
                item->setSize(QSizeF(420, 720));
            }
            // Leaves bindings and late replies time to raise their warnings before the page is
            // destroyed at the end of the round.
            QTest::qWait(100);
        }
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

}  // namespace
