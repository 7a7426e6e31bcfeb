#include "game/flow_globals.h"

#include "game/guide.h"

void bb_flow_Init() {
    bb_zump_flow_Init();
    bb_guide_Init();
}
