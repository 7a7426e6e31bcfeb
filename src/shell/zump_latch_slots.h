// The act-once latches bb_zump_kdis (keys) and bb_zump_mdis (pointer). A
// screen acts only while its latch is 0, sets it when it acts and clears it
// once the inputs are released; LockKeys sets them all. The numbers belong to
// the screens, so one slot may serve two screens that are never up together.
#pragma once

enum {
    KDIS_MENU = 0,            // the menus' latch; name entry's single steps
    KDIS_NAME_REPEAT = 1,     // name entry: auto-repeat countdown (updates)
    KDIS_PAUSE_KEYS = 1,      // pause screen: moving the selection, confirming
    KDIS_NAME_INTERVAL = 2,   // name entry: the current repeat interval
    KDIS_PAUSE_HELP = 3,      // pause screen: the "How to play" key
    KDIS_MENU_POINTER = 9,    // cleared by the main menu while no pointer is down
    KDIS_THWACK = 10,         // the meter's start and the thwack
    KDIS_PAUSE = 20,          // the pause key in play
    KDIS_OPT_CONFIRM = 30,    // options: confirm on a row
    KDIS_OPT_SIDEWAYS = 31,   // options: left and right on a row
    KDIS_OPT_UPDOWN = 32,     // options: moving the selection
    KDIS_OPT_SWITCH = 33,     // options: the pointer on a switch
    KDIS_OPT_POINTER = 34,    // options: the pointer (OPT_POINTER_* while held)
    KDIS_SCREEN_BACK = 38,    // options and credits: leaving
    KDIS_OPT_NO_FOLLOW = 47,  // options: 1 stops scrolling to the selection
    KDIS_SLOTS = 50,
};
// Values of KDIS_OPT_POINTER while the pointer drags the list or a slider.
enum { OPT_POINTER_DRAG = -1, OPT_POINTER_SLIDER = -2 };

// The pointer latch; the shell clears it whenever no pointer is down.
enum { MDIS_POINTER = 0 };
