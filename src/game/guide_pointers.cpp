// Pointers at the screen's edge towards the flag and the ball, and outlines
// of the ball and the golfer where scenery drawn after them covers them. All
// are drawn from the game's own art (the tile set's dart, flag, ball and
// shadow, the golfer's sheet, the shell's ring) over the hole's picture and
// display; the picture itself stays as the scan drew it.
//
// A pointer never covers the ball, the golfer, the display or another
// pointer: it slides along the edge until it is clear of them.
#include <cmath>

#include "game/guide.h"
#include "game/play.h"
#include "game/world.h"
#include "shell/zump_flow.h"
#include "shell/zump_screen.h"
#include "shell/zump_trig.h"

namespace {

// Tile set frames, and the shell's white ring in the icons image.
enum { FRAME_BALL = 3, FRAME_SHADOW = 4, FRAME_FLAG = 6, FRAME_POINTER = 7 };
enum { FRAME_RING = 6 };

// Where pointers sit: far enough in that the dart stays on screen; the right
// side leaves room for the hole column.
const float kInsetLeft = 60, kInsetTop = 60, kInsetRight = 100, kInsetBottom = 60;
// The dart sits this far out from the icon it points from, outside the
// badge (a darkened disc in a white ring) the icon sits on.
const float kDartReach = 34, kDartScale = 1.25f;
// What a pointer covers: the badge (ring 50 units across, the shadow under
// it a little less) and the dart (35 x 33 units).
const float kBadgeRadius = 26, kDartRadius = 18;
// What must stay in view: the ball (12.5 units across) and the golfer
// (23 x 41 units) as drawn, and the pause icon in the top left corner.
const float kBallRadius = 8, kGolferHalfW = 12, kGolferHalfH = 21, kPauseIcon = 50;
// Pointers slide along the edge this far at a time while looking for room.
const float kSlideStep = 2;

// A scenery sprite (drawn at 2.5) covers this much around its centre.
const float kSceneryScale = 2.5f, kSceneryHalfW = 24, kSceneryHalfH = 36;
enum { FIRST_SCENERY_FRAME = 20 };

struct Circle {
    float x, y, r;
};

// What pointers keep clear of this update: the display's boxes, and circles
// round the ball, the golfer's box and the pointers already placed.
enum { MOST_KEPT = 6 };
PlayBox g_boxes[MOST_KEPT];
int g_boxCount;
Circle g_circles[MOST_KEPT];
int g_circleCount;

void KeepClear(const PlayBox& box) {
    if (g_boxCount < MOST_KEPT) g_boxes[g_boxCount++] = box;
}
void KeepClear(const Circle& circle) {
    if (g_circleCount < MOST_KEPT) g_circles[g_circleCount++] = circle;
}

bool Meets(const Circle& c, const PlayBox& b) {
    const float nx = std::fmax(b.left, std::fmin(c.x, b.right)), ny = std::fmax(b.top, std::fmin(c.y, b.bottom));
    return (c.x - nx) * (c.x - nx) + (c.y - ny) * (c.y - ny) < c.r * c.r;
}
bool Meets(const Circle& a, const Circle& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) < (a.r + b.r) * (a.r + b.r);
}

// A pointer's badge at (x, y) and its dart turned along `degrees` (0 up, clockwise).
struct Pointer {
    float x, y, degrees;
    Circle Badge() const { return {x, y, kBadgeRadius}; }
    Circle Dart() const {
        return {x + bb_zump_SinDeg(degrees) * kDartReach, y - bb_zump_CosDeg(degrees) * kDartReach, kDartRadius};
    }
};

bool Clear(const Pointer& p) {
    const Circle parts[2] = {p.Badge(), p.Dart()};
    for (const Circle& part : parts) {
        for (int i = 0; i < g_boxCount; ++i)
            if (Meets(part, g_boxes[i])) return false;
        for (int i = 0; i < g_circleCount; ++i)
            if (Meets(part, g_circles[i])) return false;
    }
    return true;
}

// The inset frame pointers sit on, walked clockwise from its top left corner.
struct Frame {
    float left, top, right, bottom;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    float Length() const { return 2 * (Width() + Height()); }
    void At(float s, float& x, float& y) const {
        s = std::fmod(s, Length());
        if (s < 0) s += Length();
        if (s < Width()) {
            x = left + s, y = top;
        } else if ((s -= Width()) < Height()) {
            x = right, y = top + s;
        } else if ((s -= Height()) < Width()) {
            x = right - s, y = bottom;
        } else {
            x = left, y = bottom - (s - Width());
        }
    }
    // How far along the frame a point on it lies.
    float Along(float x, float y) const {
        const float toTop = std::fabs(y - top), toRight = std::fabs(x - right), toBottom = std::fabs(y - bottom),
                    toLeft = std::fabs(x - left);
        const float nearest = std::fmin(std::fmin(toTop, toRight), std::fmin(toBottom, toLeft));
        if (nearest == toTop) return x - left;
        if (nearest == toRight) return Width() + (y - top);
        if (nearest == toBottom) return Width() + Height() + (right - x);
        return 2 * Width() + Height() + (bottom - y);
    }
};

Frame InsetFrame() {
    return {kInsetLeft, kInsetTop, (float)bb_zump_jscrw - kInsetRight, (float)bb_zump_jscrh - kInsetBottom};
}

float DegreesTowards(float fromX, float fromY, float toX, float toY) {
    return std::atan2(toX - fromX, -(toY - fromY)) * ZUMP_RAD_TO_DEG;
}

// The icon of what a pointer points at on its badge, and the dart outside it.
void DrawPointer(const Pointer& p, int iconFrame, float iconScale) {
    int tiles = bb_play_TileSet();
    bb_zump_ResetDraw();
    // The ball's shadow, stretched round, darkens the ground under the icon.
    bb_zump_Alpha(0.55f);
    bb_zump_SetSize(4.5f, 6.6f);
    bb_zump_DrawImg(tiles, p.x, p.y - 3, FRAME_SHADOW);
    bb_zump_Alpha(0.9f);
    bb_zump_SetSize(0.4f);
    bb_zump_DrawImg(IMG_ICONS, p.x, p.y, FRAME_RING);
    bb_zump_ResetDraw();
    bb_zump_SetSize(iconScale);
    bb_zump_DrawImg(tiles, p.x, p.y, iconFrame);
    bb_zump_SetSize(kDartScale);
    // Image rotation turns counter-clockwise on screen.
    bb_zump_SetRot(-p.degrees);
    const Circle dart = p.Dart();
    bb_zump_DrawImg(tiles, dart.x, dart.y, FRAME_POINTER);
    bb_zump_ResetDraw();
}

bool OnScreen(float x, float y) { return x >= 0 && y >= 0 && x <= bb_zump_jscrw && y <= bb_zump_jscrh; }

// A pointer towards (x, y), when that point is off screen: on the inset
// frame where the line from the screen's middle leaves it, or the nearest
// place along the frame that is clear. It then keeps others clear of itself.
void PointOffScreen(float x, float y, int iconFrame, float iconScale) {
    if (OnScreen(x, y)) return;
    const Frame frame = InsetFrame();
    const float cx = (float)bb_zump_jscrw / 2, cy = (float)bb_zump_jscrh / 2, dx = x - cx, dy = y - cy;
    // The nearest of the frame's sides along the way out.
    float t = 1e30f;
    if (dx > 0) t = std::fmin(t, (frame.right - cx) / dx);
    if (dx < 0) t = std::fmin(t, (frame.left - cx) / dx);
    if (dy > 0) t = std::fmin(t, (frame.bottom - cy) / dy);
    if (dy < 0) t = std::fmin(t, (frame.top - cy) / dy);
    Pointer p{cx + dx * t, cy + dy * t, std::atan2(dx, -dy) * ZUMP_RAD_TO_DEG};

    // A window too small for a frame keeps the pointer where it fell.
    if (!Clear(p) && frame.Width() > 0 && frame.Height() > 0) {
        const float start = frame.Along(p.x, p.y), half = frame.Length() / 2;
        // Clockwise first, then the other way, a step further each time.
        bool placed = false;
        for (float step = kSlideStep; step <= half && !placed; step += kSlideStep) {
            for (float s : {start + step, start - step}) {
                Pointer q{};
                frame.At(s, q.x, q.y);
                q.degrees = DegreesTowards(q.x, q.y, x, y);
                if (Clear(q)) {
                    p = q;
                    placed = true;
                    break;
                }
            }
        }
    }
    DrawPointer(p, iconFrame, iconScale);
    KeepClear(p.Badge());
    KeepClear(p.Dart());
}

// Whether the ball and the golfer were covered in the last update that drew the hole.
bool g_ballHidden, g_golferHidden;

// The sprite's centre lies under a scenery sprite queued after it.
bool CoveredByScenery(const PlaySprite& sprite) {
    if (!sprite.drawn) return false;
    const int tiles = bb_play_TileSet();
    for (int n = sprite.recordsAfter; n < bb_zump_Sprtup; ++n) {
        const float* r = bb_zump_ZUMP_Draw + n * ZUMP_RECORD;
        if (r[9] != 1 || r[10] != (float)tiles || r[13] < FIRST_SCENERY_FRAME || r[4] != kSceneryScale) continue;
        if (std::fabs(sprite.x - r[11]) < kSceneryHalfW && std::fabs(sprite.y - r[12]) < kSceneryHalfH) return true;
    }
    return false;
}

// The sprite once more over what covers it: its edge in warm light, then
// the sprite itself half seen through.
void DrawOutline(int slot, const PlaySprite& sprite) {
    static const float kEdge[4][2] = {{-1.5f, 0}, {1.5f, 0}, {0, -1.5f}, {0, 1.5f}};
    bb_zump_ResetDraw();
    bb_zump_SetSize(1.25f);
    bb_zump_SetCol(255, 236, 140, 0.9f);
    for (const auto& e : kEdge) bb_zump_DrawImg(slot, sprite.x + e[0], sprite.y + e[1], sprite.frame);
    bb_zump_SetCol(255, 255, 255, 0.55f);
    bb_zump_DrawImg(slot, sprite.x, sprite.y, sprite.frame);
    bb_zump_ResetDraw();
}

// Pointers and outlines are hidden with the rest of the display, and while
// the hole ends or the game does.
bool GuidesShown() {
    return !bb_zump_ZUMP_ScreenshotMode && bb_zump_plr[PLR_HOLE_END] == 0 && bb_zump_ZUMP_EndofGame == 0;
}

}  // namespace

bool bb_guide_BallHidden() { return g_ballHidden; }
bool bb_guide_GolferHidden() { return g_golferHidden; }

void bb_guide_DrawOutlines() {
    // Read while the hole's records are still in the queue.
    g_ballHidden = CoveredByScenery(bb_play_BallDrawn);
    g_golferHidden = CoveredByScenery(bb_play_GolferDrawn);
    if (!GuidesShown() || bb_guide_HelpCard) return;
    if (g_golferHidden) DrawOutline(PLAY_IMG_GOLFER, bb_play_GolferDrawn);
    if (g_ballHidden) DrawOutline(bb_play_TileSet(), bb_play_BallDrawn);
}

void bb_guide_DrawPointers() {
    if (!GuidesShown()) return;
    const float* plr = bb_zump_plr;
    g_boxCount = g_circleCount = 0;
    KeepClear(bb_play_ThwackButtonBox());
    KeepClear(bb_play_HoleColumnBox());
    KeepClear(PlayBox{0, 0, kPauseIcon, kPauseIcon});
    if (bb_play_GolferDrawn.drawn) {
        const PlaySprite& g = bb_play_GolferDrawn;
        KeepClear(PlayBox{g.x - kGolferHalfW, g.y - kGolferHalfH, g.x + kGolferHalfW, g.y + kGolferHalfH});
    }
    const float bx = plr[PLR_BALL_PX] - bb_zump_scrx, by = plr[PLR_BALL_PY] - bb_zump_scry - 8;
    if (OnScreen(bx, by)) KeepClear(Circle{bx, by, kBallRadius});

    // The flag stands a cell above the cup.
    PointOffScreen(PLAY_CELL * plr[PLR_HOLE_X] - bb_zump_scrx,
                   PLAY_CELL * plr[PLR_HOLE_Y] - 8 - PLAY_CELL - bb_zump_scry, FRAME_FLAG, 1);
    PointOffScreen(bx, by, FRAME_BALL, 2.5f);
}
