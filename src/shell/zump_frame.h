// The shell's frame steps: the update that starts every game update (frame
// statistics, hot keys, background easing, the pointer and control merge),
// the commit that ends it, and the render that replays the committed draw
// records on the virtual screen fitted to the window.
#pragma once

// The start of an update: counts it, runs the F1, F2, F11 and F4 hot keys,
// eases the background colour and rebuilds the control tables.
void bb_zump_UpdateWorld();
// The end of an update: the particle step, the frame-rate line, and the
// queue copied for the render when it holds more than 15 records.
void bb_zump_Buffer();
// One render: fits the screen, clears it and replays the committed records,
// then eases the camera scroll towards its aim.
void bb_zump_RenderWorld();
void bb_zump_SetScrollSpeed(float sx = -3717, float sy = -3717);
void bb_zump_FullscreenFlip();
// The fitting step of the render: scale and virtual size for a window of
// w x h pixels, worked out in extended precision.
void bb_zump_FitScreen(int w, int h);
