/*
 * Tests the small views that the screens share, along with the pieces they lean on: icon font,
 * translations, theme, image loading, first frame and dialog host. Most tests hand a QML snippet
 * to create, which puts the item into one shown window, then send it real mouse and key events and
 * read its properties or signals. Parts inside a view are found by objectName, so renaming one in
 * QML breaks these tests. The engine and the window belong to the fixture and are made anew for
 * each test, so a changed language or theme doesn't carry over.
 */
#include "fixtures/ui/qml_test_window.h"
#include "l10n/l10n.h"
#include "main/app_root_view.h"
#include "theme/app_theme.h"
#include "theme/app_theme_x.h"
#include "views/first_frame_watch.h"
#include "views/icon_font.h"
#include "views/image_network_factory.h"
#include "views/qml_dialog_presenter.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkProxy>
#include <QPointer>
#include <QTemporaryDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace marvu {
namespace {

using test::QmlTestWindow;

// Creates shared views from small QML snippets in a shown window, so taps reach them.
class SharedViews : public testing::Test {
protected:
    SharedViews()
    {
        // Has to precede the first QML that loads Qt Quick Controls, which settles on its style at
        // that moment.
        useAppControlsStyle();
        // Lets the snippets resolve "import Marvu" from the resources.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Also has to come before any QML runs, since the engine takes its network access managers
        // from the factory.
        ImageNetworkFactory::install(engine);
        window.resize(400, 300);
        window.show();
    }

    QQuickItem *create(const QByteArray &body)
    {
        QQmlComponent component(&engine);
        // The two import lines are put in front, so line numbers in an error message are two
        // higher than in the snippet. The made-up URL serves as the base for relative paths.
        component.setData("import QtQuick\nimport Marvu\n" + body, QUrl(QStringLiteral("qrc:/test.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        EXPECT_TRUE(item) << component.errorString().toStdString();
        if (!item)
            return nullptr;
        // Two parents with two jobs: the parent item makes the view visible in the window, the
        // QObject parent owns it. An item that a test doesn't delete goes with the window.
        item->setParentItem(window.contentItem());
        item->setParent(&window);
        item->setWidth(360);
        return item;
    }

    // Finds a named part of the view. A missing one is recorded as a failure with its name, but
    // null is still returned.
    static QQuickItem *part(QQuickItem *root, const char *name)
    {
        auto *found = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Clicks the middle of the item through the window, so the event takes the same path as a
    // user's click and can be caught by whatever lies on top. The window must be exposed by then,
    // or the click might not be delivered.
    void tapCentre(QQuickItem *item)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Declared before the window, so the window and the items it owns are destroyed while their
    // engine still exists.
    QQmlEngine engine;
    QQuickWindow window;
};

TEST_F(SharedViews, BrandGradientButtonShowsItsStateAndIgnoresTapsUnlessActive)
{
    const struct {
        const char *properties;
        bool active;
        bool spinner;
        // Whether the flat disabled background replaces the gradient.
        bool flat;
    } rows[] = {
        {"", true, false, false},
        {"enabled: false", false, false, true},
        // Loading has the disabled look, with the spinner in place of the content.
        {"loading: true", false, true, true},
        {"enabled: false; loading: true", false, true, true},
    };
    for (const auto &row : rows) {
        QQuickItem *button = create(QByteArray("BrandGradientButton { label: \"Connect\"; ") + row.properties + " }");
        ASSERT_TRUE(button);
        // The signal is declared in QML, so there is no C++ member to point to and the spy needs
        // the string form.
        QSignalSpy clicked(button, SIGNAL(clicked()));
        EXPECT_EQ(button->property("active").toBool(), row.active) << row.properties;
        EXPECT_EQ(part(button, "spinner")->isVisible(), row.spinner) << row.properties;
        // Content and spinner exclude each other: one of the two is visible in each state.
        EXPECT_EQ(part(button, "content")->isVisible(), !row.spinner) << row.properties;
        EXPECT_EQ(part(button, "disabledBackground")->isVisible(), row.flat) << row.properties;
        if (row.flat) {
            EXPECT_EQ(part(button, "disabledBackground")->property("color").value<QColor>(),
                      buildLightTheme().colors.surfaceContainerHighest);
        }
        EXPECT_EQ(button->height(), 52);
        tapCentre(button);
        // The tap is sent in every row; an inactive button has to swallow it without a signal.
        EXPECT_EQ(clicked.count(), row.active ? 1 : 0) << row.properties;
        delete button;
    }
}

TEST_F(SharedViews, SettingsTileShowsAChevronAndReactsOnlyWhenTappable)
{
    // The second row shows that the two columns are independent: a trailing item takes the place
    // of the chevron, yet the row still reacts to taps.
    const struct {
        const char *properties;
        bool chevron;
        bool reacts;
    } rows[] = {
        {"tappable: true", true, true},
        {"tappable: true; trailing: Component { Rectangle { width: 10; height: 10 } }", false, true},
        {"", false, false},
    };
    for (const auto &row : rows) {
        QQuickItem *tile = create(QByteArray("SettingsTile { icon: \"info\"; title: \"Version\"; subtitle: \"1.0.7\"; ")
                                  + row.properties + " }");
        ASSERT_TRUE(tile);
        QSignalSpy tapped(tile, SIGNAL(tapped()));
        EXPECT_GE(tile->height(), 56);
        EXPECT_EQ(part(tile, "chevron")->isVisible(), row.chevron) << row.properties;
        // Sent to the plain row too, where it must produce no signal.
        tapCentre(tile);
        EXPECT_EQ(tapped.count(), row.reacts ? 1 : 0) << row.properties;
        delete tile;
    }
}

TEST_F(SharedViews, ControlsTakeTabFocusShowItAndPressWithSpaceAndEnter)
{
    // The order of the children is the Tab order under test. The loading button and the row that
    // isn't tappable are there to be skipped.
    QQuickItem *column = create("Column {\n"
                                "  BrandGradientButton { objectName: \"busy\"; label: \"Busy\"; loading: true }\n"
                                "  BrandGradientButton { objectName: \"connect\"; label: \"Connect\" }\n"
                                "  SettingsTile { objectName: \"tile\"; icon: \"info\"; title: \"Language\"; "
                                "subtitle: \"English\"; tappable: true }\n"
                                "  SettingsTile { icon: \"info\"; title: \"Version\"; subtitle: \"1.0.7\" }\n"
                                "  SegmentedButtons { objectName: \"segments\"; segments: [\"System\", \"Light\"] }\n"
                                "}");
    ASSERT_TRUE(column);
    window.requestActivate();
    // Items get active focus only in an active window, so without this wait the first Tab could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QQuickItem *connect = part(column, "connect");
    QQuickItem *tile = part(column, "tile");
    QQuickItem *segments = part(column, "segments");
    QSignalSpy clicked(connect, SIGNAL(clicked()));
    QSignalSpy tapped(tile, SIGNAL(tapped()));
    QSignalSpy activated(segments, SIGNAL(activated(int)));

    // The loading button is skipped; the first Tab reaches Connect and shows its focus ring.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(part(connect, "button")->hasActiveFocus());
    const QList<QQuickItem *> rings = QmlTestWindow::findAllIn(connect, "focusRing");
    EXPECT_TRUE(!rings.isEmpty() && rings.first()->isVisible());
    QTest::keyClick(&window, Qt::Key_Space);
    QTest::keyClick(&window, Qt::Key_Return);
    // One click from Space and one from Return.
    EXPECT_EQ(clicked.count(), 2);

    // Then the tappable row (the other is not in the Tab order), then the first segment.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(part(tile, "delegate")->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Enter);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(tapped.count(), 2);
    // The first Tab reaches the segment "System", the second "Light". Space then reports index 1,
    // which is what the signal's only argument is compared with below.
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Space);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 1);
}

TEST_F(SharedViews, SettingsGroupDrawsDividersOnlyBetweenShownRowsAndRoundsTheOuterRipples)
{
    QQuickItem *group = create("SettingsGroup {\n"
                               "  SettingsTile { objectName: \"first\"; title: \"A\"; subtitle: \"a\"; tappable: true }\n"
                               "  SettingsTile { objectName: \"hidden\"; title: \"B\"; subtitle: \"b\"; visible: false }\n"
                               "  SettingsTile { objectName: \"middle\"; title: \"C\"; subtitle: \"c\"; tappable: true }\n"
                               "  SettingsTile { objectName: \"last\"; title: \"D\"; subtitle: \"d\"; tappable: true }\n"
                               "}");
    ASSERT_TRUE(group);
    // Three of the four rows are shown, which leaves two gaps. A divider drawn for the hidden row
    // would make it three.
    EXPECT_EQ(QmlTestWindow::findAllIn(group, "divider").size(), 2);
    // value(0) gives null for an empty list, so a missing ripple fails the assertion below instead
    // of crashing.
    const auto ripple = [&](const char *tile) { return QmlTestWindow::findAllIn(part(group, tile), "ripple").value(0); };
    ASSERT_TRUE(ripple("first") && ripple("middle") && ripple("last"));
    EXPECT_EQ(ripple("first")->property("clipRadius").toReal(), 16);
    EXPECT_EQ(ripple("first")->y(), 0);
    EXPECT_EQ(ripple("middle")->property("clipRadius").toReal(), 0);
    EXPECT_EQ(ripple("last")->property("clipRadius").toReal(), 16);
    // The radius rounds the whole ripple, but only the bottom corners of the last row should look
    // round. The ripple therefore starts above its row, which moves its round top corners out of
    // sight.
    EXPECT_LT(ripple("last")->y(), 0);
    // Clipping by the parent is what cuts off the part of a ripple that reaches beyond its row.
    EXPECT_TRUE(ripple("first")->parentItem()->clip());
}

TEST_F(SharedViews, CountryFlagDrawsShippedFlagsAndOtherwiseTheFallbackText)
{
    // The spaces and capitals in the code are deliberate: the lookup has to cope with both.
    QQuickItem *us = create("CountryFlag { code: \" US \"; fallback: \"🇺🇸\"; size: 20 }");
    ASSERT_TRUE(us);
    EXPECT_TRUE(part(us, "flagImage")->isVisible());
    EXPECT_FALSE(part(us, "fallbackText")->isVisible());
    EXPECT_DOUBLE_EQ(part(us, "flagImage")->width(), 27.0);
    // 1 is Image.Ready; a file that is missing or can't be decoded would give 3, Image.Error,
    // although the item is visible.
    EXPECT_EQ(part(us, "flagImage")->property("status").toInt(), 1) << "the image loaded";

    // There is no flag for this code, so the text has to step in, drawn at the size asked for.
    QQuickItem *unknown = create("CountryFlag { code: \"xx\"; fallback: \"🏳️\"; size: 18 }");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(part(unknown, "flagImage")->isVisible());
    EXPECT_TRUE(part(unknown, "fallbackText")->isVisible());
    EXPECT_EQ(part(unknown, "fallbackText")->property("text"), QStringLiteral("🏳️"));
    EXPECT_EQ(part(unknown, "fallbackText")->property("font").value<QFont>().pixelSize(), 18);
}

TEST_F(SharedViews, MarkdownImageThatCannotLoadShowsItsTextOrTheBilingualLabel)
{
    // The backslashes are doubled for C++, so QML still sees \n and the markdown gets its blank
    // line. The first image has no alternative text and the second has one, which covers both
    // labels.
    QQuickItem *view = create("MarkdownView { markdown: \"![](file:///missing.png)\\n\\n![Schedule](file:///missing.png)\" }");
    ASSERT_TRUE(view);
    QStringList labels;
    for (auto *label : QmlTestWindow::findAllIn(view, "imageFallbackText"))
        labels.append(label->property("text").toString());
    // Sorted so that the check doesn't depend on the order in which the items are found; the Latin
    // label comes before the Chinese one.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Schedule"), QStringLiteral("图片 / Image")}));
}

TEST_F(SharedViews, IconFontShipsWithTheApplicationAndDrawsGlyphs)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf")));
    EXPECT_EQ(loadIconFont(), QStringLiteral("Material Icons"));
    // The name has thirteen letters. At size 20 one glyph is about 20 wide and stays within the
    // limit of 24, while the letters drawn one by one would be far wider.
    QQuickItem *icon = create("MaterialIcon { name: \"chevron_right\"; size: 20 }");
    ASSERT_TRUE(icon);
    // One ligature glyph, not the word spelled out.
    EXPECT_LE(icon->property("contentWidth").toReal(), 24.0);
}

TEST_F(SharedViews, FirstFrameWatchPassesAtTheWindowsNextFrameAndStaysPassed)
{
    FirstFrameWatch watch;
    QSignalSpy passed(&watch, &FirstFrameWatch::passedChanged);
    EXPECT_FALSE(watch.passed()) << "no window, no frame";
    // The window was shown in the constructor and may have drawn already, so this checks that the
    // watch starts counting only now.
    watch.setWindow(&window);
    EXPECT_FALSE(watch.passed()) << "frames before the window was given do not count";
    // An idle window draws nothing by itself; this asks for the frame that the watch is waiting
    // for.
    window.update();
    ASSERT_TRUE(passed.wait(5000));
    EXPECT_TRUE(watch.passed());
    // A second spy, on the window itself, proves that another frame really came; waiting on the
    // watch would show nothing, as it has no more to say.
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    window.update();
    ASSERT_TRUE(frames.wait(5000));
    // Delivers what the frame may have queued for this thread, so a wrong second signal would be
    // counted before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(watch.passed());
    EXPECT_EQ(passed.count(), 1) << "later frames change nothing";
}

TEST_F(SharedViews, MarkdownBodyIsBodyMediumAndAFailedHttpImageShowsTheFallback)
{
    // Nothing listens on port 1 of loopback: the load fails at once.
    QQuickItem *view = create("MarkdownView { markdown: \"Body\\n\\n![Broken](http://127.0.0.1:1/a.png)\" }");
    ASSERT_TRUE(view);
    const QList<QQuickItem *> texts = QmlTestWindow::findAllIn(view, "markdownText");
    // One text for the body alone: the image must not be turned into a text block of its own.
    ASSERT_EQ(texts.size(), 1);
    const QFont font = texts.first()->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 14);
    EXPECT_EQ(font.weight(), QFont::Normal);
    // Even a refused connection is reported through the event loop, so the fallback is waited for,
    // unlike with a local file. The limit is generous and is used up only on failure.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QList<QQuickItem *> labels = QmlTestWindow::findAllIn(view, "imageFallbackText");
        return labels.size() == 1 && labels.first()->isVisible();
    }, 30000));
    EXPECT_EQ(QmlTestWindow::findAllIn(view, "imageFallbackText").first()->property("text"), QStringLiteral("Broken"));
}

TEST_F(SharedViews, ADialogStillOpenWhenItsPresenterOrItsHostGoesEndsWithoutAScriptError)
{
    QList<QQmlError> errors;
    // Keeps the warnings off the console; the signal connected below still delivers them.
    engine.setOutputWarningsToStandardError(false);
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &warnings) { errors += warnings; });
    // As when the application quits with the dialog open.
    for (const bool hostGoes : {false, true}) {
        SCOPED_TRACE(hostGoes ? "the host goes with its dialog" : "the presenter goes first");
        errors.clear();
        auto presenter = std::make_unique<QmlDialogPresenter>();
        // A guarded pointer, because one of the two rounds deletes the host midway. The delete at
        // the end of the loop then gets null and does nothing.
        QPointer<QQuickItem> host = create("DialogHost {}");
        ASSERT_TRUE(host);
        host->setProperty("presenter", QVariant::fromValue(presenter.get()));
        // Emits the presenter's signal directly, so no coroutine waits for the answer. The host
        // reacts within the call, which is why its children can be searched right after it.
        emit presenter->openRequested(1, QUrl(QStringLiteral("qrc:/qt/qml/Marvu/views/ConfirmDialog.qml")),
                                      {{QStringLiteral("title"), "Disconnect?"}});
        QPointer<QObject> dialog;
        for (QObject *child : host->children()) {
            // QQuickPopup is not a public C++ class, so the dialog is recognised by its class
            // name.
            if (child->inherits("QQuickPopup"))
                dialog = child;
        }
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));

        // With the host gone, the dialog, as its child, is destroyed at once. In the other round
        // the dialog has to close by itself with no presenter left to report to.
        if (hostGoes) {
            delete host;
        } else {
            presenter.reset();
            QMetaObject::invokeMethod(dialog, "close");
        }
        // The dialog has to disappear in both rounds; one that merely hides would be left behind.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
        // Runs deletions still pending, so errors from them count in this round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toString().toStdString();
        delete host;
    }
}

TEST(ImageNetworkFactory, CachesOnDiskFollowsOnlySameOriginRedirectsAndUsesNoProxy)
{
    // Declared first and so destroyed last: the owner takes the manager and its disk cache down
    // before the directory is removed.
    QTemporaryDir cache;
    ImageNetworkFactory factory(cache.path());
    QObject owner;
    // The manager belongs to the object passed in, so the test doesn't delete it.
    QNetworkAccessManager *manager = factory.create(&owner);
    EXPECT_EQ(manager->parent(), &owner);
    EXPECT_EQ(manager->proxy().type(), QNetworkProxy::NoProxy);
    EXPECT_EQ(manager->redirectPolicy(), QNetworkRequest::SameOriginRedirectPolicy);
    auto *disk = qobject_cast<QNetworkDiskCache *>(manager->cache());
    ASSERT_TRUE(disk);
    // The disk cache adds the trailing slash to the directory it is given.
    EXPECT_EQ(disk->cacheDirectory(), cache.path() + QLatin1Char('/'));
}

TEST_F(SharedViews, BoundTextsAndColoursSwitchAtOnce)
{
    QQuickItem *text = create("Text { text: L10n.texts.apiErrorRateLimited; color: AppThemeX.colors.onSurface }");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text"), QStringLiteral("Too many attempts. Please try again later."));
    // No event loop runs between a change and its check here, so the binding has to follow within
    // the call itself. Language and theme are looked up by engine, and the item has to belong to
    // the same one.
    L10n::of(&engine)->setLanguage(QStringLiteral("zh"));
    EXPECT_EQ(text->property("text"), QStringLiteral("操作过于频繁，请稍后再试"));

    // The dark value is compared after the switch, so the light one is pinned down first. QColor
    // ignores the missing alpha of these values and makes them opaque.
    EXPECT_EQ(text->property("color").value<QColor>(), QColor(QRgb(0x1A1C1E)));
    AppThemeX::of(&engine)->apply(buildDarkTheme());
    EXPECT_EQ(text->property("color").value<QColor>(), QColor(QRgb(0xE6E8EB)));
}

TEST_F(SharedViews, ATextFieldKeepsItsLabelAboveTheTextOnceItHoldsSome)
{
    for (const char *field : {"FilledTextField", "FilledTextArea"}) {
        SCOPED_TRACE(field);
        QQuickItem *item = create(QByteArray(field) + " { placeholderText: \"Username\" }");
        ASSERT_TRUE(item);
        auto *label = part(item, "floatingLabel");
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->isVisible()) << "the hint says it while the field is empty";
        // Set from code and not typed, so the label must follow the text itself and not the focus
        // or the keyboard.
        item->setProperty("text", QStringLiteral("bob"));
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->property("text").toString(), "Username");
        // The label's lower edge, converted to the field's coordinates. The text starts at
        // topPadding, so an edge at or above it leaves the two apart.
        const QPointF labelBottom = label->mapToItem(item, QPointF(0, label->height()));
        EXPECT_LE(labelBottom.y(), item->property("topPadding").toReal()) << "the label overlaps the text";
        delete item;
    }
}

TEST_F(SharedViews, ASettingsRowHeldDownGivesItsLongPressOnlyWhereItTakesOne)
{
    // A row that takes no long press must still treat the same slow press as a normal tap; one
    // that does must not report a tap as well when the button is released.
    const struct {
        const char *properties;
        int taps;
        int longPresses;
    } rows[] = {
        {"longPressable: true", 0, 1},
        {"", 1, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.properties);
        // The snippet counts its own signals in two properties. It is written over several lines
        // so that the row's property, which may be empty, stands on a line of its own.
        QQuickItem *tile = create(QByteArray("SettingsTile {\n    title: \"Telegram\"\n    tappable: true\n    ") + row.properties
                                  + "\n    property int taps: 0\n    property int longPresses: 0\n"
                                    "    onTapped: taps++\n    onLongPressed: longPresses++\n}");
        ASSERT_TRUE(tile);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, centre);
        // Well beyond Qt's usual press-and-hold time of 800 ms.
        QTest::qWait(1500);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, centre);
        EXPECT_EQ(tile->property("taps").toInt(), row.taps);
        EXPECT_EQ(tile->property("longPresses").toInt(), row.longPresses);
        delete tile;
    }
}

TEST_F(SharedViews, ASearchFieldAtopAListKeepsTheKeyboardWhenTheRowsComeBack)
{
    // Each key changes the model under the header that holds the field: "v" turns an empty list
    // into the rows "v" and "v!", and "p" replaces them with "vp" and "vp!".
    QQuickItem *list = create("RefreshableList {\n"
                              "    id: list\n"
                              "    height: 280\n"
                              "    property var rows: []\n"
                              "    model: rows\n"
                              "    header: FilledTextField {\n"
                              "        objectName: \"search\"\n"
                              "        width: 300\n"
                              "        onTextChanged: list.rows = text === \"\" ? [] : [text, text + \"!\"]\n"
                              "    }\n"
                              "    delegate: Text { text: modelData }\n"
                              "}");
    ASSERT_TRUE(list);
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QQuickItem *search = QmlTestWindow::findIn(list, "search");
    ASSERT_TRUE(search);
    search->forceActiveFocus();
    for (const char key : {'v', 'p', 'n'})
        QTest::keyClick(&window, key);
    // Had the field lost the focus when the first rows appeared, the text would have stopped at
    // "v".
    EXPECT_EQ(search->property("text").toString(), "vpn");
    EXPECT_TRUE(search->hasActiveFocus());
    delete list;
}

}  // namespace
}  // namespace marvu

