#include "l10n/l10n.h"
#include "main/app_root_view.h"
#include "theme/app_theme.h"
#include "theme/app_theme_x.h"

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

// Creates shared views from small QML snippets in a shown window, so taps reach them.
class SharedViews : public testing::Test {
protected:
    SharedViews()
    {
        registerAppQmlTypes();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(400, 300);
        window.show();
    }

    QQuickItem *create(const QByteArray &body)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Marvu\n" + body, QUrl(QStringLiteral("qrc:/test.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        EXPECT_TRUE(item) << component.errorString().toStdString();
        if (!item)
            return nullptr;
        item->setParentItem(window.contentItem());
        item->setParent(&window);
        item->setWidth(360);
        return item;
    }

    static QQuickItem *part(QQuickItem *root, const char *name)
    {
        auto *found = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Repeater and Loader items are found through the visual tree, not the object tree.
    static QList<QQuickItem *> itemsNamed(QQuickItem *root, const char *name)
    {
        QList<QQuickItem *> found;
        for (auto *child : root->childItems()) {
            if (child->objectName() == QLatin1String(name))
                found.append(child);
            found.append(itemsNamed(child, name));
        }
        return found;
    }

    void tapCentre(QQuickItem *item)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    QQmlEngine engine;
    QQuickWindow window;
};

TEST_F(SharedViews, BrandGradientButtonShowsItsStateAndIgnoresTapsUnlessActive)
{
    const struct {
        const char *properties;
        bool active;
        bool spinner;
        bool flat;
    } rows[] = {
        {"", true, false, false},
        {"enabled: false", false, false, true},
        {"loading: true", false, true, false},
        {"enabled: false; loading: true", false, true, false},
    };
    for (const auto &row : rows) {
        QQuickItem *button = create(QByteArray("BrandGradientButton { label: \"Connect\"; ") + row.properties + " }");
        ASSERT_TRUE(button);
        QSignalSpy clicked(button, SIGNAL(clicked()));
        EXPECT_EQ(button->property("active").toBool(), row.active) << row.properties;
        EXPECT_EQ(part(button, "spinner")->isVisible(), row.spinner) << row.properties;
        EXPECT_EQ(part(button, "content")->isVisible(), !row.spinner) << row.properties;
        EXPECT_EQ(part(button, "disabledBackground")->isVisible(), row.flat) << row.properties;
        if (row.flat) {
            EXPECT_EQ(part(button, "disabledBackground")->property("color").value<QColor>(),
                      buildLightTheme().colors.surfaceContainerHighest);
        }
        EXPECT_EQ(button->height(), 52);
        tapCentre(button);
        EXPECT_EQ(clicked.count(), row.active ? 1 : 0) << row.properties;
        delete button;
    }
}

TEST_F(SharedViews, SettingsTileShowsAChevronAndReactsOnlyWhenTappable)
{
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
        tapCentre(tile);
        EXPECT_EQ(tapped.count(), row.reacts ? 1 : 0) << row.properties;
        delete tile;
    }
}

TEST_F(SharedViews, CountryFlagDrawsShippedFlagsAndOtherwiseTheFallbackText)
{
    QQuickItem *us = create("CountryFlag { code: \" US \"; fallback: \"🇺🇸\"; size: 20 }");
    ASSERT_TRUE(us);
    EXPECT_TRUE(part(us, "flagImage")->isVisible());
    EXPECT_FALSE(part(us, "fallbackText")->isVisible());
    EXPECT_DOUBLE_EQ(part(us, "flagImage")->width(), 27.0);
    EXPECT_EQ(part(us, "flagImage")->property("status").toInt(), 1) << "the image loaded";

    QQuickItem *unknown = create("CountryFlag { code: \"xx\"; fallback: \"🏳️\"; size: 18 }");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(part(unknown, "flagImage")->isVisible());
    EXPECT_TRUE(part(unknown, "fallbackText")->isVisible());
    EXPECT_EQ(part(unknown, "fallbackText")->property("text"), QStringLiteral("🏳️"));
    EXPECT_EQ(part(unknown, "fallbackText")->property("font").value<QFont>().pixelSize(), 18);
}

TEST_F(SharedViews, MarkdownImageThatCannotLoadShowsItsTextOrTheBilingualLabel)
{
    QQuickItem *view = create("MarkdownView { markdown: \"![](file:///missing.png)\\n\\n![Schedule](file:///missing.png)\" }");
    ASSERT_TRUE(view);
    QStringList labels;
    for (auto *label : itemsNamed(view, "imageFallbackText"))
        labels.append(label->property("text").toString());
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Schedule"), QStringLiteral("图片 / Image")}));
}

TEST_F(SharedViews, BoundTextsAndColoursSwitchAtOnce)
{
    QQuickItem *text = create("Text { text: L10n.texts.apiErrorRateLimited; color: AppThemeX.colors.onSurface }");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text"), QStringLiteral("Too many attempts. Please try again later."));
    L10n::of(&engine)->setLanguage(QStringLiteral("zh"));
    EXPECT_EQ(text->property("text"), QStringLiteral("操作过于频繁，请稍后再试"));

    EXPECT_EQ(text->property("color").value<QColor>(), QColor(QRgb(0x1A1C1E)));
    AppThemeX::of(&engine)->apply(buildDarkTheme());
    EXPECT_EQ(text->property("color").value<QColor>(), QColor(QRgb(0xE6E8EB)));
}

}  // namespace
}  // namespace marvu
