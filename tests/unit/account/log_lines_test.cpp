/*
 * Checks how log lines get their tone and how the list model turns a new list into row changes.
 * Signal spies tell whether it kept the overlapping rows or reset, which matters to a view that
 * holds its scroll position.
 */
#include "screens/about/log_line_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace marvu;

namespace {

TEST(LogLines, ErrorsOutrankWarnings)
{
    // The tag has to stand in brackets: a bare "error" in the text stays normal. The first row
    // carries both tags, and the error wins.
    const struct {
        const char *line;
        const char *tone;
    } rows[] = {
        {"2024/03/15 [Error] dial failed [Warning] retry", "danger"},
        {"2024/03/15 [ERR] tcp reset", "danger"},
        {"2024/03/15 [Warning] slow handshake", "warning"},
        {"2024/03/15 [Info] accepted tcp:1.1.1.1:443", "normal"},
        {"an error happened", "normal"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(LogLineModel::toneOf(QString::fromLatin1(row.line)), QLatin1String(row.tone)) << row.line;
}

// Both ends are included, so 3 to 52 gives 50 lines.
QStringList numbered(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    return lines;
}

// The list keeps its place: the rolling list of the engine arrives as rows added and dropped.
TEST(LogLines, ARollingListMovesRowsInsteadOfResetting)
{
    LogLineModel model;
    model.setLines(numbered(1, 50));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setLines(numbered(3, 52));
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 0);
    EXPECT_EQ(removed.first().at(2).toInt(), 1);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 48);
    EXPECT_EQ(inserted.first().at(2).toInt(), 49);
    EXPECT_EQ(model.lines(), numbered(3, 52));
    EXPECT_EQ(model.data(model.index(49), LogLineModel::LineRole).toString(), "line 52");

    model.setLines(numbered(3, 53));
    // The spies keep counting from before, so 2 means one more insertion.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(reset.count(), 0);

    // A new connection's lines have nothing in common with the old ones.
    model.setLines({QStringLiteral("fresh")});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    model.setLines({});
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
