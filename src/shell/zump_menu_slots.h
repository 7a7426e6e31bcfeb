// The slots of bb_zump_ZUMP_MenuPos, the menu state shared by the shell's
// screens and the game's menus. Screens that are never up together share
// slot 47.
#pragma once

enum {
    MENU_PAGE = 0,            // MENU_PAGE_MAIN or MENU_PAGE_COURSES
    MENU_MAIN_ENTRY = 1,      // selected entry of the main page
    MENU_COURSE = 2,          // selected course, 0..8
    MENU_COURSES_OPENED = 3,  // 1 once the course page has been opened
    MENU_CURTAIN = 5,         // curtain opening, 0 closed .. jscrw open
    MENU_TITLE_SLIDE = 10,    // title slide-in counter, -64..140
    MENU_LIST_COUNT = 12,     // entries of the last list page drawn
    PAUSE_SELECTED = 40,      // pause: selected button 0-2
    PAUSE_X = 41,             // pause: x of the button column
    PAUSE_IDLE = 42,          // pause: updates since the last input
    PAUSE_COG = 43,           // pause: the options cog's angle
    OPT_VELOCITY = 46,        // options: drag velocity
    OPT_TARGET = 47,          // options: scroll target
    OPT_OFFSET = 48,          // options: scroll offset, the y of the first row
    OPT_SELECTED = 49,        // options: selected row
    NAME_CURSOR = 47,         // name entry: the box under the cursor, 0-12
    MENU_SLOTS = 50,
};
enum { MENU_PAGE_MAIN = 1, MENU_PAGE_COURSES = 2 };
