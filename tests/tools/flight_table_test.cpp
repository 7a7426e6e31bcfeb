// The ball's flight and roll, pinned digit for digit: one shot per terrain,
// as the flight tool prints it for the compilers to be compared. The first
// row of each shot starts from a flight scale of 0, which play raises to 1;
// the rows at rest have friction push the speed below 0 and the clamp bring
// it back; and each ball lies near its cell's corner, where only the first
// cell of the scan has the shot's terrain, so the strength shows the sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flight_table.h"

namespace {

// Every float in a row is compared with EXPECT_EQ rather than EXPECT_FLOAT_EQ, so even a
// single-ulp difference in x, y, speed or height fails the row.
TEST(FlightTable, EveryShotFliesAndRollsAsRecorded) {
    // There are 56 rows: four shots, each sampled at the same fourteen updates (-2, -1, 0, 1, 2,
    // 5, 10, 20, 40, 60, 80, 100, 120, 140). Rows are matched by position, so the order must
    // follow the tool's output. Speed drops by 0.1 per update in every shot; the fairway, for
    // example, goes 11.4, 11.3, then 10.4 at update 10. Once speed is 0, x and y stay fixed. The
    // green's height is 0 in every row.
    const FlightSample expected[] = {
        {"empty", -2, 250.875f, 250.875f, 0.0f, 0.0f},
        {"empty", -1, 250.875f, 250.875f, 0.0f, 0.0f},
        {"empty", 0, 251.156754f, 250.705948f, 6.47142887f, 0.0f},
        {"empty", 1, 251.434219f, 250.539474f, 6.37142897f, 4.19231653f},
        {"empty", 2, 251.707397f, 250.375565f, 6.27142906f, 3.61388803f},
        {"empty", 5, 252.501205f, 249.899292f, 5.97142935f, 1.87218213f},
        {"empty", 10, 253.738464f, 249.156952f, 5.47142982f, 0.0f},
        {"empty", 20, 255.891403f, 247.865189f, 4.47143078f, 0.0f},
        {"empty", 40, 258.911072f, 246.053436f, 2.47143269f, 0.0f},
        {"empty", 60, 260.215698f, 245.27066f, 0.471432716f, 0.0f},
        {"empty", 80, 260.273865f, 245.235748f, 0.0f, 0.0f},
        {"empty", 100, 260.273865f, 245.235748f, 0.0f, 0.0f},
        {"empty", 120, 260.273865f, 245.235748f, 0.0f, 0.0f},
        {"empty", 140, 260.273865f, 245.235748f, 0.0f, 0.0f},
        {"fairway", -2, 250.875f, 250.875f, 0.0f, 0.0f},
        {"fairway", -1, 250.875f, 250.875f, 0.0f, 0.0f},
        {"fairway", 0, 251.368057f, 250.579163f, 11.3999996f, 0.0f},
        {"fairway", 1, 251.856827f, 250.285904f, 11.2999992f, 27.4168358f},
        {"fairway", 2, 252.341309f, 249.995209f, 11.1999989f, 27.1117687f},
        {"fairway", 5, 253.769028f, 249.13858f, 10.8999977f, 26.1430302f},
        {"fairway", 10, 256.062805f, 247.762299f, 10.3999958f, 24.3566151f},
        {"fairway", 20, 260.328857f, 245.202682f, 9.39999199f, 20.1947803f},
        {"fairway", 40, 267.574646f, 240.855209f, 7.3999877f, 10.0269384f},
        {"fairway", 60, 273.105377f, 237.536713f, 5.3999896f, 0.0f},
        {"fairway", 80, 276.921295f, 235.247208f, 3.39999151f, 0.0f},
        {"fairway", 100, 279.022125f, 233.986694f, 1.39999259f, 0.0f},
        {"fairway", 120, 279.472229f, 233.716583f, 0.0f, 0.0f},
        {"fairway", 140, 279.472229f, 233.716583f, 0.0f, 0.0f},
        {"rough", -2, 250.875f, 250.875f, 0.0f, 0.0f},
        {"rough", -1, 250.875f, 250.875f, 0.0f, 0.0f},
        {"rough", 0, 251.285889f, 250.628464f, 9.48333263f, 0.0f},
        {"rough", 1, 251.69249f, 250.384506f, 9.38333225f, 20.1193714f},
        {"rough", 2, 252.094803f, 250.143127f, 9.28333187f, 19.6628685f},
        {"rough", 5, 253.276016f, 249.434402f, 8.98333073f, 18.2548466f},
        {"rough", 10, 255.158951f, 248.304657f, 8.48332882f, 15.7892246f},
        {"rough", 20, 258.60318f, 246.238098f, 7.48332787f, 10.4870024f},
        {"rough", 40, 264.205505f, 242.876724f, 5.48332977f, 0.0f},
        {"rough", 60, 268.092834f, 240.544357f, 3.48333168f, 0.0f},
        {"rough", 80, 270.265076f, 239.240967f, 1.48333287f, 0.0f},
        {"rough", 100, 270.76889f, 238.938705f, 0.0f, 0.0f},
        {"rough", 120, 270.76889f, 238.938705f, 0.0f, 0.0f},
        {"rough", 140, 270.76889f, 238.938705f, 0.0f, 0.0f},
        {"green", -2, 250.875f, 250.875f, 0.0f, 0.0f},
        {"green", -1, 250.875f, 250.875f, 0.0f, 0.0f},
        {"green", 0, 251.07222f, 250.756668f, 4.5f, 0.0f},
        {"green", 1, 251.265152f, 250.6409f, 4.4000001f, 0.0f},
        {"green", 2, 251.453796f, 250.52771f, 4.30000019f, 0.0f},
        {"green", 5, 251.994003f, 250.203583f, 4.00000048f, 0.0f},
        {"green", 10, 252.808594f, 249.714813f, 3.50000095f, 0.0f},
        {"green", 20, 254.116272f, 248.930206f, 2.50000191f, 0.0f},
        {"green", 40, 255.445465f, 248.132736f, 0.500002027f, 0.0f},
        {"green", 60, 255.509781f, 248.094147f, 0.0f, 0.0f},
        {"green", 80, 255.509781f, 248.094147f, 0.0f, 0.0f},
        {"green", 100, 255.509781f, 248.094147f, 0.0f, 0.0f},
        {"green", 120, 255.509781f, 248.094147f, 0.0f, 0.0f},
        {"green", 140, 255.509781f, 248.094147f, 0.0f, 0.0f},
    };
    // The table is produced fresh on each call and returned by value, so indexing it below cannot
    // disturb the tool's state.
    std::vector<FlightSample> table = bb_flight_Table();
    // ASSERT rather than EXPECT on the row count ends the test at once, so the loop never reads
    // past either array when the tool emits a different number of rows.
    ASSERT_EQ(table.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < table.size(); ++i) {
        const FlightSample& got = table[i];
        const FlightSample& want = expected[i];
        // Each failure is labelled with its shot and update, such as "rough update 20", because
        // the same indices repeat in every shot.
        SCOPED_TRACE(std::string(want.shot) + " update " + std::to_string(want.update));
        // EXPECT_STREQ compares the characters of the two names, so the strings need not share
        // storage.
        EXPECT_STREQ(got.shot, want.shot);
        EXPECT_EQ(got.update, want.update);
        // The x and y positions are compared bit for bit, so even a tiny change in the order of
        // operations in the flight code can move one of these values.
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.speed, want.speed);
        EXPECT_EQ(got.height, want.height);
    }
}

}  // namespace
