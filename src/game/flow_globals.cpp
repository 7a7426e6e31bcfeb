/*
 * Resets the shell flow, then the help, online and scorecard state, at start-up.
 */
#include "game/flow_globals.h"

#include "game/guide.h"
#include "game/online.h"
#include "game/scorecard.h"

void bb_flow_Init() {
    bb_zump_flow_Init();
    bb_guide_Init();
    bb_online_Init();
    bb_scorecard_Init();
}
