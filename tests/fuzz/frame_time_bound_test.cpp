// The fuzz targets' bound on a frame's processor time, read from a clock the test drives: a frame
// that goes over the bound in one run (a machine busy with other work) is run again and passes; a
// frame that stays over in every run fails with the bound's report. Built once with each target.

#include "fuzz_support.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

const std::string kFrame = R"({"type":"current_dealer","seatNr":2})";

int runTarget(const std::string &input)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
}

class FrameTimeBound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As the corpus replay runs it: a fresh table for each input.
        Fuzz::underLibFuzzer = false;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { Fuzz::setCpuClock({}); }
};

TEST_F(FrameTimeBound, AFrameOverTheBoundInOneRunIsRunAgainAndPasses)
{
    int readings = 0;
    // 1 ms a reading, and 1,000 ms at once between the first two: the first run of the frame was
    // held back.
    Fuzz::setCpuClock([&readings] {
        ++readings;
        return readings >= 2 ? 1000.0 + readings : double(readings);
    });
    EXPECT_EQ(runTarget(kFrame), 0);
    // The frame was timed again after the first run.
    EXPECT_GE(readings, 4);
}

TEST_F(FrameTimeBound, AFrameThatStaysOverTheBoundInEveryRunFails)
{
    EXPECT_DEATH(
        {
            int readings = 0;
            Fuzz::setCpuClock([&readings] { return 150.0 * readings++; });
            runTarget(kFrame);
        },
        "over the bound of 100 ms, in each of its runs");
}

} // namespace
