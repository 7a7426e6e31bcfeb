/*
 * Implements the test host's joystick, desktop-mode and event-pump hooks and the recording
 * delegate's logging, all driven by public fields the test sets.
 */
#include "support/test_host.h"

#include <algorithm>

bool TestHost::PollJoystick(int port, float joyx[2], float joyy[2], float joyz[2], bool buttons[32]) {
    if (port < 0 || port >= 4) return false;
    // Each poll of ports 0 to 3 is counted, even one below no plugged port, so a test sees the
    // host asked.
    ++joyPolls[port];
    if (port >= joyPorts) return false;
    joyx[0] = joyAxis[port];
    // The y axis is x negated: joyAxis 0.5 gives x 0.5, y -0.5.
    joyy[0] = -joyAxis[port];
    joyz[0] = 0;
    std::copy(joyButtons[port], joyButtons[port] + 32, buttons);
    return true;
}

BBDisplayMode* TestHost::GetDesktopMode() {
    // A zero desktopWidth means no desktop mode, so the caller gets null.
    if (!desktopWidth) return nullptr;
    BBDisplayMode* mode = new BBDisplayMode();
    mode->width = desktopWidth;
    mode->height = desktopHeight;
    return mode;
}

void TestHost::PumpEvents(bool wait) {
    pumps.push_back(wait);
    std::vector<std::function<void()>> batch;
    // Swapping first makes events queued by a callback wait for the next pump.
    batch.swap(events);
    for (auto& event : batch) event();
}

void RecordingDelegate::KeyEvent(int event, int data) {
    log.push_back("key " + std::to_string(event) + " " + std::to_string(data));
    if (onKey) onKey();
}

void RecordingDelegate::MouseEvent(int event, int data, float x, float y) {
    // Coordinates are truncated, so x 10.7 logs as 10.
    log.push_back("mouse " + std::to_string(event) + " " + std::to_string(data) + " " + std::to_string((int)x) + " " +
                  std::to_string((int)y));
}

// Counts exact whole-line matches only.
int RecordingDelegate::Count(const std::string& line) const { return (int)std::count(log.begin(), log.end(), line); }
