/*
 * Checks that a RoadStep logs one line when it goes out of scope, and nothing while its logging
 * category is off. A message handler installed around each test collects Qt's messages in a list,
 * which the tests read once the step's block has ended.
 */
#include "platform/road_step.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <thread>

namespace marvu {
namespace {

// Global because a Qt message handler is a plain function and can't carry state of its own.
QStringList captured;

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    captured.append(QString::fromUtf8(context.category) + QStringLiteral(": ") + message);
}

class RoadStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        captured.clear();
        m_previous = qInstallMessageHandler(capture);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        // Filter rules hold for the whole process; left in place, they would switch the category
        // on for later tests.
        QLoggingCategory::setFilterRules(QString());
    }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(RoadStepTest, SaysNothingWhileItsCategoryIsOff)
{
    { const RoadStep step("engine: readiness try"); }
    EXPECT_TRUE(captured.isEmpty());
}

TEST_F(RoadStepTest, WritesItsStartAndEndOnTheMonotonicClockWhenItEnds)
{
    QLoggingCategory::setFilterRules(QStringLiteral("marvu.road.debug=true"));
    const qint64 before = RoadStep::nowMicroseconds();
    {
        const RoadStep step("host: adapter look pause");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const qint64 after = RoadStep::nowMicroseconds();

    ASSERT_EQ(captured.size(), 1);
    const QRegularExpression line(QStringLiteral("^marvu\\.road: road (\\d+) (\\d+) host: adapter look pause$"));
    const QRegularExpressionMatch match = line.match(captured[0]);
    ASSERT_TRUE(match.hasMatch()) << captured[0].toStdString();
    const qint64 start = match.captured(1).toLongLong();
    const qint64 end = match.captured(2).toLongLong();
    EXPECT_GE(start, before);
    // The 5 ms pause is 5000 microseconds at least. It may last longer, so the only upper limit is
    // the clock reading taken afterwards.
    EXPECT_GE(end - start, 5000);
    EXPECT_LE(end, after);
}

}  // namespace
}  // namespace marvu
