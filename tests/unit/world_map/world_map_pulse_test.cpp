#include "views/world_map_pulse.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace std::chrono_literals;

namespace {

TEST(WorldMapPulse, RisesForHalfAPeriodFallsForTheOtherAndRepeats)
{
    struct Case {
        qint64 elapsedMs;
        double pulse;
    };
    const Case cases[] = {{0, 0}, {750, 0.5}, {1500, 1}, {2250, 0.5}, {3000, 0}, {3750, 0.5}, {-10, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(pulseAt(c.elapsedMs), c.pulse) << c.elapsedMs;
}

TEST(WorldMapPulse, FramesComeAsOftenAsAHalfPixelStepNeedsWithinEightToTwentyFourASecond)
{
    struct Case {
        double travelPixels;
        std::chrono::milliseconds interval;
    };
    const Case cases[] = {
        {10, 75ms},     // 20 steps of half a pixel over 1500 ms
        {13.5, 55ms},   // 27 steps: the pin's halo on the home card
        {30, 41ms},     // would need 40 a second: 24 at most
        {2, 125ms},     // would need under 3 a second: 8 at least
        {0, 125ms},     // nothing moves: the slowest rate
    };
    for (const Case &c : cases)
        EXPECT_EQ(pulseFrameInterval(c.travelPixels), c.interval) << c.travelPixels;
}

}  // namespace
