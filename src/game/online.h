// What became of the game's last score submission, for the scorecard.
#pragma once

enum SendState {
    SEND_NOT_DUE,    // nothing was asked to go out
    SEND_NO_NAME,    // the player has not entered a name, so nothing goes out
    SEND_BUSY,       // an earlier submission was still waiting for its answer
    SEND_NO_SERVER,  // the game has no score server (a placeholder address)
    SEND_WAITING,    // sent, the answer not read yet
    SEND_SENT,       // the server answered with its boards
    SEND_FAILED,     // no connection, no answer in time, or a wrong one
};
extern int bb_online_SendState;

void bb_online_Init();
// Whether the game's score server is a real one.
bool bb_online_HasServer();
