// The game's flow over the shell's flow state (shell/zump_flow.h): its
// start-up values, the in-game pause handling and the end-of-game curtain.
#pragma once

#include "shell/zump_flow.h"

// The flow's start-up values, the helps around play closed.
void bb_flow_Init();

// The curtain and pause handling of the flow.
void bb_zump_InGame();
void bb_zump_GameOver();
