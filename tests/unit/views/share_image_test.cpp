#include "views/share_image.h"

#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace marvu {
namespace {

TEST(RenderBoundaryToShareFile, NoneForAnItemThatIsNotShown)
{
    QTemporaryDir folder;
    QQuickItem loose;
    loose.setSize(QSizeF(40, 20));
    EXPECT_FALSE(QCoro::waitFor(renderBoundaryToShareFile(&loose, folder.path())));
    EXPECT_FALSE(QCoro::waitFor(renderBoundaryToShareFile(nullptr, folder.path())));

    QQuickWindow window;
    QQuickItem unsized(window.contentItem());
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(QCoro::waitFor(renderBoundaryToShareFile(&unsized, folder.path())));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("share/marvu_invite.png"))));
}

TEST(RenderBoundaryToShareFile, WritesOnePrivateFileAtThreeTimesTheSizeAndReplacesIt)
{
    QTemporaryDir folder;
    QQuickWindow window;
    window.setColor(Qt::white);
    QQuickItem card(window.contentItem());
    card.setSize(QSizeF(40, 20));
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto first = QCoro::waitFor(renderBoundaryToShareFile(&card, folder.path()));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, folder.filePath(QStringLiteral("share/marvu_invite.png")));
    EXPECT_EQ(QImage(*first).size(), QSize(120, 60));
    const auto ownerGroupOther = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                               | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                               | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(*first).permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(QFileInfo(folder.filePath(QStringLiteral("share"))).permissions()
                 & (QFile::ReadOther | QFile::ReadGroup));

    card.setSize(QSizeF(10, 10));
    const auto second = QCoro::waitFor(renderBoundaryToShareFile(&card, folder.path()));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(QImage(*second).size(), QSize(30, 30));
}

}  // namespace
}  // namespace marvu
