// The ball's flight and roll as exact numbers: one shot per terrain, played
// through the game's own update, sampled at a few updates. Compilers must
// agree on every digit of it, as they must on the courses.
#pragma once

#include <string>
#include <vector>

struct FlightSample {
    const char* shot;  // the terrain the ball is thwacked from
    int update;        // updates since the thwack; negative before it
    float x, y;        // plr[PLR_BALL_X], plr[PLR_BALL_Y]
    float speed;       // plr[PLR_BALL_SPEED]
    float height;      // plr[PLR_BALL_HEIGHT]
};

std::vector<FlightSample> bb_flight_Table();
// One line a sample: shot, update, then x, y, speed and height as "%.9g".
std::string bb_flight_TableText(const std::vector<FlightSample>& table);
