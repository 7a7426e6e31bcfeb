// The notice that shows the player what the terminal would have told them
// about their profile (damaged, unreadable, not saved): a small card over the
// main menu that stays until the next confirm press or click.
#pragma once

void bb_zump_notice_Init();

// Runs as the last step of a main-menu update. Takes the lines the host has
// said for the player since the last update; while any is up it draws the
// card over the menu and runs its input: a fresh confirm press (or click)
// closes it, with every key locked until released so that the same press
// starts nothing; until then the menu beneath acts on nothing. True when the
// card was up in this update.
bool bb_zump_Notice();
