// The three seasonal tile sets (ground, ball, cup, flag, two birds, 29 scenery
// pieces) and the golfer. Every frame is 36 x 36; the game draws ground tiles
// at 0.625, birds and the golfer at 1.25 and scenery at 2.5, all nearest-
// neighbour, so shapes are bold, outlined and cel-shaded.
#include <algorithm>

#include "gen.h"

namespace ag {

namespace {

const int F = 36;

// Palette and output path for one season. `kind` is the only field code branches on: ground-tile
// seeds, the snow on rough, `Painter`'s winter and autumn flags and stem colour all read it.
// `chickExtra` turns the scarf on by having a non-zero alpha.
struct Season {
    const char* file;
    int kind;  // 0 summer, 1 winter, 2 autumn
    Col fair, fairStripe, rough, roughTuft, green, greenLight;
    Col leafA, leafB, leafC, trunk, rock, moss, grass;
    Col flowerA, flowerB, flowerC, berry;
    Col chickBody, chickBelly, chickBeak, chickExtra;  // extra: winter scarf
    Col jayBody, jayBelly, jayWing, jayCrest;
    Col flag;
};

// Summer leaves `chickExtra` fully transparent, so `Chick` draws no scarf; `kind` 0 gives no snow
// anywhere.
Season Summer() {
    Season s{};
    s.file = "525/gfx.png";
    s.kind = 0;
    s.fair = Rgb(112, 204, 74);
    s.fairStripe = Rgb(128, 218, 86);
    s.rough = Rgb(30, 92, 26);
    s.roughTuft = Rgb(18, 64, 18);
    s.green = Rgb(140, 226, 100);
    s.greenLight = Rgb(156, 236, 116);
    s.leafA = Rgb(70, 170, 60);
    s.leafB = Rgb(46, 140, 58);
    s.leafC = Rgb(120, 200, 70);
    s.trunk = Rgb(140, 90, 50);
    s.rock = Rgb(160, 160, 172);
    s.moss = Rgb(96, 176, 70);
    s.grass = Rgb(90, 180, 60);
    s.flowerA = Rgb(240, 70, 80);
    s.flowerB = Rgb(255, 215, 60);
    s.flowerC = Rgb(110, 140, 250);
    s.berry = Rgb(220, 40, 90);
    s.chickBody = Rgb(255, 214, 60);
    s.chickBelly = Rgb(255, 240, 150);
    s.chickBeak = Rgb(255, 140, 40);
    s.chickExtra = Rgb(0, 0, 0, 0);
    s.jayBody = Rgb(60, 130, 240);
    s.jayBelly = Rgb(235, 245, 255);
    s.jayWing = Rgb(30, 80, 190);
    s.jayCrest = Rgb(90, 170, 255);
    s.flag = Rgb(235, 50, 50);
    return s;
}

// The only season with an opaque `chickExtra` and `kind` 1, which switches on every `Snow` call,
// bare trees and the snowman in place of the sunflower.
Season Winter() {
    Season s{};
    s.file = "525/gfx2.png";
    s.kind = 1;
    s.fair = Rgb(96, 176, 120);
    s.fairStripe = Rgb(110, 190, 134);
    s.rough = Rgb(160, 188, 222);
    s.roughTuft = Rgb(110, 140, 180);
    s.green = Rgb(126, 208, 150);
    s.greenLight = Rgb(142, 220, 164);
    s.leafA = Rgb(40, 120, 100);
    s.leafB = Rgb(28, 96, 88);
    s.leafC = Rgb(70, 150, 120);
    s.trunk = Rgb(110, 80, 70);
    s.rock = Rgb(140, 150, 176);
    s.moss = Rgb(240, 248, 255);
    s.grass = Rgb(120, 150, 130);
    s.flowerA = Rgb(200, 40, 60);
    s.flowerB = Rgb(230, 240, 255);
    s.flowerC = Rgb(150, 130, 240);
    s.berry = Rgb(220, 30, 50);
    s.chickBody = Rgb(236, 240, 250);
    s.chickBelly = Rgb(255, 255, 255);
    s.chickBeak = Rgb(255, 150, 50);
    s.chickExtra = Rgb(230, 50, 60);
    s.jayBody = Rgb(226, 40, 50);
    s.jayBelly = Rgb(250, 110, 100);
    s.jayWing = Rgb(170, 20, 40);
    s.jayCrest = Rgb(255, 80, 80);
    s.flag = Rgb(60, 90, 240);
    return s;
}

// `kind` 2 selects the autumn variants: leaves scattered over the rough, yellow poplar, red
// sapling, fixed-green pines and fallen leaves on rocks and stumps.
Season Autumn() {
    Season s{};
    s.file = "525/gfx3.png";
    s.kind = 2;
    s.fair = Rgb(150, 180, 70);
    s.fairStripe = Rgb(164, 192, 82);
    s.rough = Rgb(190, 100, 36);
    s.roughTuft = Rgb(130, 64, 24);
    s.green = Rgb(120, 196, 80);
    s.greenLight = Rgb(136, 208, 94);
    s.leafA = Rgb(240, 140, 40);
    s.leafB = Rgb(210, 70, 40);
    s.leafC = Rgb(255, 200, 60);
    s.trunk = Rgb(120, 76, 44);
    s.rock = Rgb(166, 150, 140);
    s.moss = Rgb(230, 120, 40);
    s.grass = Rgb(190, 150, 70);
    s.flowerA = Rgb(170, 80, 220);
    s.flowerB = Rgb(255, 170, 40);
    s.flowerC = Rgb(230, 60, 50);
    s.berry = Rgb(200, 40, 40);
    s.chickBody = Rgb(160, 110, 70);
    s.chickBelly = Rgb(250, 140, 60);
    s.chickBeak = Rgb(255, 200, 70);
    s.chickExtra = Rgb(0, 0, 0, 0);
    s.jayBody = Rgb(30, 170, 170);
    s.jayBelly = Rgb(255, 170, 70);
    s.jayWing = Rgb(20, 110, 130);
    s.jayCrest = Rgb(60, 210, 200);
    s.flag = Rgb(250, 200, 40);
    return s;
}

// Everything above a horizontal line.
Shape Above(float yLine) {
    // Signed distance is negative above the line, since y grows downward. The box is made huge so
    // the half-plane never clips anything it is intersected with.
    return Shape{[=](float, float y) { return y - yLine; }, Box{-1e4f, -1e4f, 1e4f, yLine}};
}

// ---- Ground tiles ----
// Neighbouring tiles are drawn 31.84 texels apart, so each tile's outer four
// texels overlap its neighbour's. The fill pattern repeats every 32 texels so
// the overlap shows the same picture from both tiles, and the overlap band is
// made partly transparent so that two (or, in corners, four) layers drawn at
// the game's tile alpha add up to the alpha of one layer in the middle.
float EdgeAlpha(int x, int y, float drawAlpha) {
    // A texel is in the overlap band if it lies within 4 of the left or right edge (`ex`) or of
    // the top or bottom edge (`ey`). Corner texels have both, so four tiles stack there.
    bool ex = x < 4 || x >= F - 4, ey = y < 4 || y >= F - 4;
    int layers = (ex ? 2 : 1) * (ey ? 2 : 1);
    if (layers == 1) return 1;
    // Each of n layers must have alpha `a` with 1-(1-a)^n equal to `drawAlpha`, so a =
    // 1-(1-drawAlpha)^(1/n), divided by `drawAlpha` because the game multiplies again. Example:
    // `drawAlpha` 0.8 with 2 layers gives (1-0.2^0.5)/0.8 ≈ 0.691; two layers at 0.553 combine
    // back to 0.8. With 4 layers the factor is ≈ 0.414.
    return (1 - std::pow(1 - drawAlpha, 1.0f / layers)) / drawAlpha;
}

Canvas GroundTile(const Season& s, int which) {  // 0 fairway, 1 rough, 2 green
    Canvas cv(F, F);
    // This alpha must be the one the game uses to draw this tile type, or the overlap band shows
    // as lighter or darker seams: rough uses 0.4, fairway and green use 0.8.
    float drawAlpha = which == 1 ? 0.4f : 0.8f;
    // Gives each tile type in each season its own seed. Across the nine combinations the values
    // run from 100 (summer fairway) to 176 (autumn green), with no repeats.
    uint32_t seed = 100 + which * 7 + s.kind * 31;
    for (int y = 0; y < F; y++)
        for (int x = 0; x < F; x++) {
            // Texels 32..35 map back to pattern coordinates 0..3, so the right and bottom overlap
            // strips repeat the left and top ones. Example: x=33 samples the same pattern as x=1.
            int px = x % 32, py = y % 32;  // the pattern's period matches the cell spacing
            Col c;
            if (which == 0) {
                // Mowing stripes on the diagonal, period 16.
                bool stripe = ((px + py) % 16) < 8;
                // Example: px=3, py=2 gives 5 % 16 < 8, which is stripe colour; px=10, py=0 gives
                // 10, which is the plain fairway colour.
                c = stripe ? s.fairStripe : s.fair;
                // Only the highest noise values brighten the texel slightly, giving sparse
                // speckle. The noise input uses `px`/`py`, so the speckle also repeats on the 32
                // period.
                float n = Noise(px * 0.5f, py * 0.5f, seed, 16);
                if (n > 0.78f) c = Shade(c, 1.08f);
                // Winter fairway gets rare frost flecks from a second, finer noise layer with its
                // own seed offset.
                if (s.kind == 1 && (Noise(px * 0.9f, py * 0.9f, seed + 5, 29) > 0.93f))
                    c = Mix(c, Rgb(235, 245, 255), 0.7f);
            } else if (which == 1) {
                c = s.rough;
                float n = Noise(px * 0.35f, py * 0.35f, seed, 11);
                // The noise value is used directly as the mix weight between the rough colour and
                // a 15 % darker shade.
                c = Mix(c, Shade(c, 0.85f), n);
            } else {
                // Green is a 4×4-texel checkerboard. Example: px=5, py=2 gives 1+0 = 1, odd, so
                // the plain green colour.
                bool chk = ((px / 4 + py / 4) % 2) == 0;
                c = chk ? s.greenLight : s.green;
            }
            // Paints every texel fully opaque before tufts and edge fading. The edge pass below
            // relies on each texel starting at full alpha.
            cv.Blend(x, y, c, 1);
        }
    if (which == 1) {
        // Grass tufts (or snowy lumps, or leaves), placed on the 32 period.
        Rng r(seed);
        // Seven tuft sites per tile, each taken from the same seeded generator, so a season's
        // rough tile is reproducible.
        for (int i = 0; i < 7; i++) {
            float tx = r.R(3, 29), ty = r.R(3, 29);
            // Each site is also drawn shifted by ±32 in x and y so that a tuft near one edge
            // reappears in the overlap strip on the opposite edge. Example: tx=5 has a copy at 37;
            // its copy at -27 is skipped by the bounds test.
            for (int dx = -32; dx <= 32; dx += 32)
                for (int dy = -32; dy <= 32; dy += 32) {
                    float cx = tx + dx, cy = ty + dy;
                    // Copies more than 4 texels outside the frame cannot touch it and are skipped.
                    if (cx < -4 || cy < -4 || cx > F + 4 || cy > F + 4) continue;
                    // In autumn, even-numbered sites become fallen leaves: sites 0 and 4 in
                    // `leafA`, 2 and 6 in `leafB`. The `r.R(0, 180)` rotation draws from the same
                    // generator, so tuft positions after it depend on how many copies were drawn.
                    if (s.kind == 2 && i % 2 == 0) {
                        Draw(cv, Ellipse(cx, cy, 2.2f, 1.2f, r.R(0, 180)), Fill(i % 4 == 0 ? s.leafA : s.leafB, 0));
                    } else {
                        Col tc = s.roughTuft;
                        // A tuft is three thin blades fanned out from a common base one texel
                        // below the site.
                        Draw(cv, Capsule(cx - 1.5f, cy + 1, cx - 2.5f, cy - 2, 0.6f), Fill(tc, 0));
                        Draw(cv, Capsule(cx, cy + 1, cx, cy - 3, 0.6f), Fill(tc, 0));
                        Draw(cv, Capsule(cx + 1.5f, cy + 1, cx + 2.5f, cy - 2, 0.6f), Fill(tc, 0));
                    }
                }
        }
    }
    // Runs after all drawing so tufts in the overlap band are faded the same way as the base fill.
    for (int y = 0; y < F; y++)
        for (int x = 0; x < F; x++) {
            float e = EdgeAlpha(x, y, drawAlpha);
            float* p = cv.At(x, y);
            // Scales all four channels of the pixel by the factor. Centre texels have a factor of
            // 1 and stay unchanged.
            for (int k = 0; k < 4; k++) p[k] *= e;
        }
    return cv;
}

// ---- Small items ----
Canvas Ball() {
    Canvas cv(F, F);
    // A white disc centred in the frame; the two grey texels drawn next sit diagonally on either
    // side of its centre.
    Draw(cv, Circle(18, 18, 4.6f), Fill(Rgb(250, 250, 255), 1.0f, 1.6f));
    cv.Blend(17, 17, Rgb(200, 205, 220), 0.7f);
    cv.Blend(19, 19, Rgb(200, 205, 220), 0.7f);
    return cv;
}

Canvas BallShadow() {
    Canvas cv(F, F);
    // A dark, flattened ellipse set half a texel below the ball's centre. It uses line width 0,
    // matching the other flat fills here.
    Draw(cv, Ellipse(18, 18.5f, 5, 3.4f), Fill(Rgb(10, 10, 20), 0));
    return cv;
}

Canvas Cup() {
    Canvas cv(F, F);
    // The three ellipses stack outward to inward: a light rim, a dark hole nudged down, then a
    // slightly lighter patch lower in the hole.
    Draw(cv, Ellipse(18, 18, 11, 7.5f), Fill(Rgb(240, 240, 230), 1.5f));
    Draw(cv, Ellipse(18, 18.6f, 8.2f, 5.2f), Fill(Rgb(20, 16, 24), 0));
    Draw(cv, Ellipse(18, 20.5f, 6, 2.6f), Fill(Rgb(50, 44, 56), 0));
    return cv;
}

Canvas Flag(const Season& s) {
    Canvas cv(F, F);
    // Cloth points are flat x,y pairs. The cloth is attached at x 18 from y 3 to 13 and tapers to
    // its tip at (32, 7).
    Shape cloth = Poly({18, 3, 26, 4.5f, 32, 7, 26, 10.5f, 18, 13});
    // The cloth is drawn before the pole so the pole covers its attached edge.
    Draw(cv, Wobble(cloth, 0.6f, 0.4f, 7), Fill(s.flag, 1, 2));
    Draw(cv, Capsule(17.5f, 2.5f, 17.5f, 33.5f, 1.1f), Fill(Rgb(245, 245, 250), 0.9f));
    // A knob at the top end of the pole, drawn last so it sits over both the pole and the cloth.
    Draw(cv, Circle(17.5f, 2.5f, 1.6f), Fill(Rgb(255, 220, 60), 0.8f));
    return cv;
}

// The way-finding pointer: a dart pointing up, turned by the game towards
// what it points at. Bright enough to read over any ground.
Canvas Pointer() {
    Canvas cv(F, F);
    // Tip at (18, 3), wing points at (32, 29) and (4, 29), and a notch at (18, 22), so the dart is
    // symmetric about x 18, the frame centre, for the game's rotation.
    Shape dart = Poly({18, 3, 32, 29, 18, 22, 4, 29});
    Draw(cv, dart, Fill(Rgb(255, 214, 64), 1.6f, 2));
    return cv;
}

// ---- Birds (front view; wings 0 folded, 1 up, 2 down) ----
Canvas Chick(const Season& s, int pose, bool blink) {
    Canvas cv(F, F);
    bool fly = pose > 0;
    // `by` is the body centre. Flying poses sit 3 texels higher because no legs hang below the
    // body.
    float by = fly ? 19 : 22;
    if (!fly) {
        for (int side = -1; side <= 1; side += 2) {
            float fx = 18 + side * 4;
            // Legs and feet only on the standing pose, drawn first so the body overlaps their
            // tops. Feet are pushed outward by `side`.
            Draw(cv, Capsule(fx, by + 8, fx, 33, 0.9f), Fill(s.chickBeak, 0.8f));
            Draw(cv, Ellipse(fx + side * 0.8f, 33.3f, 2.6f, 1.2f), Fill(s.chickBeak, 0.8f));
        }
    }
    // Wings behind the body when raised.
    for (int side = -1; side <= 1; side += 2) {
        float wx = 18 + side * 10;
        // Raised or lowered wings are drawn before the body so the body covers their roots. The
        // rotation sign follows `side` so the two wings mirror each other.
        if (pose == 1)
            Draw(cv, Ellipse(wx + side * 2, by - 7, 4, 8, side * 35.0f), Fill(Shade(s.chickBody, 0.85f), 1, 1.5f));
        if (pose == 2)
            Draw(cv, Ellipse(wx + side * 2, by + 5, 4, 7, side * -40.0f), Fill(Shade(s.chickBody, 0.85f), 1, 1.5f));
    }
    Shape body = Circle(18, by, 11);
    Draw(cv, body, Fill(s.chickBody, 1, 3));
    // The belly is clipped to an inset copy of the body so it never covers the body's outline.
    Draw(cv, Intersect(Ellipse(18, by + 4, 7, 6), Offset(body, -1)), Fill(s.chickBelly, 0));
    // A tuft of feathers on top.
    Draw(cv, Capsule(18, by - 11, 16, by - 15, 1.0f), Fill(s.chickBody, 0.8f));
    Draw(cv, Capsule(18, by - 11, 21, by - 14, 1.0f), Fill(s.chickBody, 0.8f));
    // Folded wings are drawn after the body on the standing pose, so they sit over its sides.
    if (!fly)
        for (int side = -1; side <= 1; side += 2)
            Draw(cv, Ellipse(18 + side * 10, by + 2, 3, 5.5f, side * 15.0f), Fill(Shade(s.chickBody, 0.85f), 1));
    // Only Winter sets an opaque `chickExtra`. In the other two seasons its alpha is 0 and this
    // block is skipped.
    if (s.chickExtra.a > 0) {  // a winter scarf
        // The neck band is clipped to a slightly grown body so its ends follow the body's round
        // edge. The second rounded rectangle is the hanging end.
        Draw(cv, Intersect(RoundRect(18, by + 6.5f, 12, 2.2f, 1), Offset(body, 0.5f)), Fill(s.chickExtra, 1));
        Draw(cv, RoundRect(23, by + 10.5f, 1.8f, 3.5f, 1, -15), Fill(s.chickExtra, 1));
    }
    for (int side = -1; side <= 1; side += 2) {
        // Eyes sit 4.2 texels either side of the centre, 3 above the body centre.
        float ex = 18 + side * 4.2f, ey = by - 3;
        if (blink) {
            Draw(cv, Capsule(ex - 2, ey, ex + 2, ey, 0.7f), Fill(kInk, 0));
        } else {
            Draw(cv, Ellipse(ex, ey, 2.4f, 3.0f), Fill(Col{1, 1, 1, 1}, 0.8f));
            // The pupil is shifted 0.4 texels toward the face centre (`side * -0.4`), so both eyes
            // look slightly inward.
            Draw(cv, Circle(ex + side * -0.4f, ey + 0.5f, 1.3f), Fill(kInk, 0));
        }
    }
    // The blinking standing frame doubles as the chirp: an upper beak pointing up and a darker
    // lower beak pointing down. Every other frame gets the single closed beak.
    if (blink && !fly) {  // chirping: beak open
        Draw(cv, Poly({15.5f, by, 20.5f, by, 18, by - 2.2f}), Fill(s.chickBeak, 0.8f));
        Draw(cv, Poly({15.8f, by + 1.2f, 20.2f, by + 1.2f, 18, by + 4}), Fill(Shade(s.chickBeak, 0.8f), 0.8f));
    } else {
        Draw(cv, Poly({15.5f, by, 20.5f, by, 18, by + 3.5f}), Fill(s.chickBeak, 0.8f));
    }
    // Pink cheek spots at fixed x positions either side of the face, moving with `by`.
    Draw(cv, Ellipse(11.5f, by + 1, 1.6f, 1, 0), Fill(Rgb(255, 130, 140, 0.8f), 0));
    Draw(cv, Ellipse(24.5f, by + 1, 1.6f, 1, 0), Fill(Rgb(255, 130, 140, 0.8f), 0));
    return cv;
}

Canvas Jay(const Season& s, int pose, bool blink) {
    Canvas cv(F, F);
    bool fly = pose > 0;
    // Same pose scheme as `Chick`: `by` is the body reference, 3 texels higher for flying poses.
    float by = fly ? 20 : 23;
    // Tail fan behind the body.
    for (int i = -1; i <= 1; i++)
        Draw(cv, Ellipse(18 + i * 4.0f, by + 9, 2.6f, 6, i * 25.0f), Fill(s.jayWing, 1, 1.5f));
    // Grey legs and feet only on the standing pose. They are drawn after the tail and before the
    // body so the body overlaps their tops.
    if (!fly)
        for (int side = -1; side <= 1; side += 2) {
            float fx = 18 + side * 3.5f;
            Draw(cv, Capsule(fx, by + 8, fx, 33, 0.8f), Fill(Rgb(90, 80, 90), 0.7f));
            Draw(cv, Ellipse(fx + side * 0.8f, 33.3f, 2.4f, 1.1f), Fill(Rgb(90, 80, 90), 0.7f));
        }
    for (int side = -1; side <= 1; side += 2) {
        float wx = 18 + side * 9;
        // Raised wing: a five-point polygon whose x offsets are multiplied by `side`, so the same
        // list gives a mirrored wing on each side. It is drawn before the body so the body covers
        // its root.
        if (pose == 1)
            Draw(cv,
                 Poly({wx - side * 2, by - 2, wx + side * 9, by - 15, wx + side * 7, by - 7, wx + side * 10, by - 8,
                       wx + side * 4, by + 2}),
                 Fill(s.jayWing, 1, 1.5f));
        // Lowered wing, built the same way but pointing downward.
        if (pose == 2)
            Draw(cv,
                 Poly({wx - side * 2, by - 3, wx + side * 10, by + 6, wx + side * 6, by + 5, wx + side * 7, by + 10, wx,
                       by + 4}),
                 Fill(s.jayWing, 1, 1.5f));
    }
    // The body is an upright ellipse centred one texel below `by`. The belly is clipped inside it
    // as on the chick.
    Shape body = Ellipse(18, by + 1, 8.5f, 9.5f);
    Draw(cv, body, Fill(s.jayBody, 1, 3));
    Draw(cv, Intersect(Ellipse(18, by + 4, 5.5f, 6.5f), Offset(body, -1)), Fill(s.jayBelly, 0));
    // Folded wings lie over the body's sides only when standing.
    if (!fly)
        for (int side = -1; side <= 1; side += 2)
            Draw(cv, Ellipse(18 + side * 8, by + 2, 2.8f, 6.5f, side * 12.0f), Fill(s.jayWing, 1, 1.2f));
    // Crest: three swept feathers.
    float hy = by - 10;
    Draw(cv, Poly({15, hy - 3, 12, hy - 11, 17.5f, hy - 5}), Fill(s.jayCrest, 1));
    Draw(cv, Poly({16.5f, hy - 4, 18, hy - 13, 20, hy - 4}), Fill(s.jayCrest, 1));
    Draw(cv, Poly({18.5f, hy - 4, 24, hy - 11, 21, hy - 2}), Fill(s.jayCrest, 1));
    Shape head = Circle(18, hy, 6.8f);
    Draw(cv, head, Fill(s.jayBody, 1, 2.5f));
    // The light face patch is clipped to an inset copy of the head, as with the belly.
    Draw(cv, Intersect(Ellipse(18, hy + 3.5f, 4.5f, 3), Offset(head, -1)), Fill(s.jayBelly, 0));
    for (int side = -1; side <= 1; side += 2) {
        float ex = 18 + side * 3.0f, ey = hy - 1;
        if (blink) {
            Draw(cv, Capsule(ex - 1.6f, ey, ex + 1.6f, ey, 0.7f), Fill(kInk, 0));
        } else {
            Draw(cv, Circle(ex, ey, 2.2f), Fill(Col{1, 1, 1, 1}, 0.8f));
            Draw(cv, Circle(ex, ey + 0.3f, 1.1f), Fill(kInk, 0));
        }
    }
    // The beak colour is fixed rather than taken from the season, so it is the same orange in
    // every tile set.
    Draw(cv, Poly({16, hy + 1.5f, 20, hy + 1.5f, 18, hy + 5.5f}), Fill(Rgb(255, 190, 60), 0.8f));
    return cv;
}

// ---- Scenery (the foot of each piece sits near the bottom of the frame) ----
struct Painter {
    // Each `Painter` owns a fresh blank frame. `Scenery` builds a new one per piece, so pieces
    // never draw over each other.
    Canvas cv{F, F};
    // Holds a reference, so the `Season` passed in must outlive the `Painter`.
    const Season& s;
    bool winter, autumn;
    explicit Painter(const Season& se) : s(se), winter(se.kind == 1), autumn(se.kind == 2) {}
    // `lw` and `shade` pass straight through as `Fill`'s second and third arguments. Most calls
    // below use 0 for `lw` on flat details with no outline.
    void D(const Shape& sh, Col c, float lw = 1, float shade = 0) { Draw(cv, sh, Fill(c, lw, shade)); }
    // Snow resting on the upper part of a shape (winter only).
    void Snow(const Shape& sh, float yTop, float depth, uint32_t seed = 3) {
        // A no-op outside winter, which lets every piece call `Snow` without its own season test.
        if (s.kind != 1) return;
        // The snow's lower edge is a sine wave around `yTop + depth` with amplitude 1.2,
        // phase-shifted by `seed`. Example: `yTop` 2 and `depth` 6 give an edge between y 6.8 and
        // 9.2.
        float base = yTop + depth;
        Shape band{[=](float x, float y) { return y - (base + 1.2f * std::sin(x * 1.3f + seed)); },
                   Box{sh.box.x0, sh.box.y0 - 1, sh.box.x1, base + 2}};
        // Intersecting the band with a slightly grown copy of the shape makes the snow cover the
        // shape's top edge as well.
        Shape cap = Intersect(Offset(sh, 0.6f), band);
        Draw(cv, cap, Fill(Rgb(246, 250, 255), 1, 1.2f));
    }
};

Shape Foliage(float cx, float cy, float rx, float ry, uint32_t seed) {
    // The same seed always gives the same outline. Callers pass a different seed to `LeafMarks` so
    // the marks do not follow the lobe pattern.
    Rng r(seed);
    // A core ellipse at 75 % of the radii, ringed below by seven circles.
    Shape sh = Ellipse(cx, cy, rx * 0.75f, ry * 0.75f);
    for (int i = 0; i < 7; i++) {
        // Lobes are spaced 360/7 ≈ 51.4° apart with ±15° jitter. Angle 0 points straight up
        // because x uses sin and y uses −cos.
        float a = Rad(i * 360.0f / 7 + r.R(-15, 15));
        float px = cx + std::sin(a) * rx * 0.55f, py = cy - std::cos(a) * ry * 0.55f;
        // Each lobe's radius is 42–55 % of the smaller radius, placed 55 % of the way out. Smooth
        // union with a 1.5 blend removes sharp notches between lobes.
        sh = SmoothUnion(sh, Circle(px, py, std::min(rx, ry) * r.R(0.42f, 0.55f)), 1.5f);
    }
    return sh;
}

void LeafMarks(Painter& p, const Shape& fol, Col c, uint32_t seed, int count) {
    Rng r(seed);
    for (int i = 0; i < count; i++) {
        // Candidate points come from the shape's box inset by 2. A point is kept only if it lies
        // at least 2 texels inside the shape, so `count` is an upper bound on marks drawn.
        float x = r.R(fol.box.x0 + 2, fol.box.x1 - 2), y = r.R(fol.box.y0 + 2, fol.box.y1 - 2);
        if (fol.d(x, y) > -2) continue;
        Draw(p.cv, Capsule(x - 1, y + 0.5f, x + 1, y - 0.5f, 0.55f), Fill(c, 0));
    }
}

void Trunk(Painter& p, float x, float yTop, float yBot, float w) {
    // A trapezoid: half-width `w` at `yBot`, narrowing to 0.7·`w` at `yTop`. Two root ellipses sit
    // just outside the base corners.
    p.D(Poly({x - w, yBot, x - w * 0.7f, yTop, x + w * 0.7f, yTop, x + w, yBot}), p.s.trunk, 1, 1.5f);
    p.D(Ellipse(x - w - 1, yBot - 0.5f, 2, 1), p.s.trunk, 1);
    p.D(Ellipse(x + w + 1, yBot - 0.5f, 2, 1), p.s.trunk, 1);
}

void FlowerHead(Painter& p, float x, float y, float r, Col petal, Col centre, int petals = 5) {
    for (int i = 0; i < petals; i++) {
        float a = Rad(i * 360.0f / petals);
        // Petals are centred on a circle of radius 0.7·`r`, starting straight up. Each petal has
        // radius 0.55·`r`, so neighbours overlap for the default 5 petals and above.
        p.D(Circle(x + std::sin(a) * r * 0.7f, y - std::cos(a) * r * 0.7f, r * 0.55f), petal, 0.8f);
    }
    // The centre disc is drawn after the petals so it covers their inner ends.
    p.D(Circle(x, y, r * 0.42f), centre, 0.6f);
}

void Stem(Painter& p, float x0, float y0, float x1, float y1) {
    // Stems are grey-green in winter and plain green in every other season; no `Season` colour is
    // used.
    p.D(Capsule(x0, y0, x1, y1, 0.6f), p.s.kind == 1 ? Rgb(90, 120, 100) : Rgb(50, 140, 50), 0);
}

void RoundOak(Painter& p, const Season& s) {
    Trunk(p, 18, 20, 34, 3);
    // Winter draws bare branches and three snow caps, then returns, so no foliage or leaf marks
    // are drawn.
    if (p.winter) {  // bare branches, snow on top
        p.D(Capsule(18, 22, 10, 12, 1.2f), s.trunk, 1);
        p.D(Capsule(18, 20, 26, 10, 1.2f), s.trunk, 1);
        p.D(Capsule(18, 18, 17, 6, 1.2f), s.trunk, 1);
        p.D(Capsule(11, 13, 7, 10, 0.8f), s.trunk, 0.8f);
        p.D(Capsule(25, 11, 30, 8, 0.8f), s.trunk, 0.8f);
        p.D(Ellipse(10, 11.5f, 2.5f, 1.2f), Rgb(246, 250, 255), 0.8f);
        p.D(Ellipse(26, 9.5f, 2.5f, 1.2f), Rgb(246, 250, 255), 0.8f);
        p.D(Ellipse(17, 5.5f, 2.2f, 1.1f), Rgb(246, 250, 255), 0.8f);
        return;
    }
    Shape fol = Foliage(18, 13, 15, 11.5f, 11);
    p.D(fol, s.leafA, 1, 3);
    LeafMarks(p, fol, Shade(s.leafA, 0.8f), 12, 14);
}

void TallPine(Painter& p, const Season& s) {
    p.D(RoundRect(18, 31, 2.2f, 3.5f, 0.5f), s.trunk, 1);
    for (int i = 0; i < 3; i++) {
        // Tiers start at y 2, 10 and 18, end at y 15, 23 and 31, and have half-widths 7, 10.5 and
        // 14. Each lower tier is drawn later and overlaps the bottom 5 texels of the tier above.
        float top = 2 + i * 8.0f, bot = 15 + i * 8.0f, hw = 7 + i * 3.5f;
        Shape tier = Poly({18, top, 18 + hw, bot, 18 - hw, bot});
        // Autumn overrides `leafB` with a fixed dark green, since autumn's `leafB` is red; summer
        // and winter use `leafB`.
        p.D(tier, p.winter ? s.leafB : (p.autumn ? Rgb(60, 120, 70) : s.leafB), 1, 2.5f);
        // Snow depth grows with the tier (4, 5, 6), and the tier index is the wave seed, so each
        // tier's edge is offset differently.
        p.Snow(tier, top, 4 + i, i);
    }
}

void Birch(Painter& p, const Season& s) {
    p.D(Poly({16.5f, 34, 17, 10, 19.5f, 10, 20.5f, 34}), Rgb(245, 240, 230), 1);
    // Five short dark dashes at 4.5-texel steps down the trunk, from y 14 to about 32.
    for (int i = 0; i < 5; i++) p.D(Capsule(17.5f, 14 + i * 4.5f, 19.2f, 14.5f + i * 4.5f, 0.5f), kInk, 0);
    // The two overlapping crowns are always built, but only drawn when it is not winter.
    Shape fol = Union(Foliage(14, 11, 8, 8, 21), Foliage(23, 13, 8, 8, 22));
    if (p.winter) {
        p.D(Capsule(18, 14, 11, 6, 0.8f), Rgb(245, 240, 230), 0.8f);
        p.D(Capsule(19, 12, 26, 5, 0.8f), Rgb(245, 240, 230), 0.8f);
        p.D(Ellipse(11.5f, 5.5f, 2, 1), Rgb(246, 250, 255), 0.6f);
        p.D(Ellipse(25.5f, 4.5f, 2, 1), Rgb(246, 250, 255), 0.6f);
    } else {
        p.D(fol, s.leafC, 1, 2.5f);
        LeafMarks(p, fol, Shade(s.leafC, 0.8f), 23, 10);
    }
}

void FruitTree(Painter& p, const Season& s) {
    Trunk(p, 18, 22, 34, 2.6f);
    Shape fol = Foliage(18, 14, 13, 11, 31);
    // The winter crown is painted snow-white instead of leafy, and the fruit below switch to
    // `berry` red.
    p.D(fol, p.winter ? Rgb(230, 240, 250) : s.leafA, 1, 3);
    Rng r(33);
    for (int i = 0; i < 7; i++) {
        float x = r.R(8, 28), y = r.R(7, 21);
        // Fruit must lie at least 2.5 texels inside the crown, so fewer than 7 may appear. Each is
        // drawn with a single-texel highlight up and to the left of its centre.
        if (fol.d(x, y) > -2.5f) continue;
        p.D(Circle(x, y, 1.7f), p.winter ? s.berry : (p.autumn ? Rgb(250, 210, 60) : Rgb(235, 50, 50)), 0.7f);
        p.cv.Blend((int)x - 1, (int)y - 1, Col{1, 1, 1, 1}, 0.8f);
    }
}

void Poplar(Painter& p, const Season& s) {
    p.D(RoundRect(18, 31, 1.8f, 3.5f, 0.5f), s.trunk, 1);
    Shape fol = Ellipse(18, 16, 6.5f, 14);
    // The outline is wobbled, but `LeafMarks` and `Snow` below use the plain ellipse, so marks are
    // placed against the unwobbled shape.
    p.D(Wobble(fol, 0.8f, 0.5f, 41), p.autumn ? Rgb(250, 200, 50) : s.leafB, 1, 2.5f);
    LeafMarks(p, fol, Shade(p.autumn ? Rgb(250, 200, 50) : s.leafB, 0.8f), 42, 10);
    p.Snow(fol, 2, 6);
}

void Sapling(Painter& p, const Season& s) {
    p.D(Capsule(18, 22, 18, 34, 1), s.trunk, 0.8f);
    Shape fol = Foliage(18, 20, 7, 6, 51);
    // Autumn turns the sapling red-orange; other seasons use `leafC`.
    p.D(fol, p.autumn ? Rgb(230, 80, 40) : s.leafC, 1, 2);
    p.Snow(fol, 14, 3);
    // A small grass strip at the foot, drawn last so it covers the trunk's base.
    p.D(Capsule(14, 33, 22, 33, 0.8f), s.grass, 0.6f);
}

void TwinPines(Painter& p, const Season& s) {
    for (int k = 0; k < 2; k++) {
        // The left tree at x 11 is full size; the right at x 25 is scaled 0.8. Both stand on y 34.
        float x = k ? 25 : 11, sc = k ? 0.8f : 1.0f, base = 34;
        p.D(RoundRect(x, base - 2, 1.5f, 2, 0.3f), s.trunk, 0.8f);
        for (int i = 0; i < 3; i++) {
            // For scale 1, tiers start at y 4, 11 and 18, are 11 tall, with half-widths 5, 7.5 and
            // 10. At 0.8 every length shrinks in proportion, so the right tree starts at y 10.
            float top = base - 30 * sc + i * 7 * sc, bot = top + 11 * sc, hw = (5 + i * 2.5f) * sc;
            Shape tier = Poly({x, top, x + hw, bot, x - hw, bot});
            p.D(tier, p.autumn ? Rgb(70, 130, 80) : s.leafB, 1, 2);
            // The snow seed `i + k` differs between the two trees' matching tiers, so their snow
            // edges do not line up.
            p.Snow(tier, top, 3, i + k);
        }
    }
}

void RoundBush(Painter& p, const Season& s) {
    Shape b = Foliage(18, 26, 12, 8, 71);
    p.D(b, s.leafA, 1, 3);
    LeafMarks(p, b, Shade(s.leafA, 0.8f), 72, 8);
    p.Snow(b, 18, 4);
}

void BerryBush(Painter& p, const Season& s) {
    Shape b = Foliage(18, 27, 11, 7, 81);
    p.D(b, s.leafB, 1, 3);
    Rng r(82);
    for (int i = 0; i < 9; i++) {
        float x = r.R(9, 27), y = r.R(22, 32);
        // Berries must sit 1.5 texels inside the bush, so up to 9 are drawn.
        if (b.d(x, y) > -1.5f) continue;
        p.D(Circle(x, y, 1.4f), s.berry, 0.6f);
    }
    p.Snow(b, 20, 3);
}

void Hedge(Painter& p, const Season& s) {
    Shape h = RoundRect(18, 27, 16, 7, 4);
    // Autumn paints the hedge orange-brown, but the leaf marks keep a darkened `leafB`.
    p.D(Wobble(h, 0.7f, 0.6f, 91), p.winter ? s.leafB : (p.autumn ? Rgb(200, 110, 40) : s.leafB), 1, 3);
    LeafMarks(p, h, Shade(s.leafB, 0.75f), 92, 12);
    p.Snow(h, 20, 3);
}

// Three small shrubs, the middle one larger
void ThreeShrubs(Painter& p, const Season& s) {
    // The larger middle shrub is last in these arrays so it is drawn over the two side ones.
    const float xs[3] = {9, 27, 18}, ys[3] = {29, 29, 27}, rs[3] = {6, 6, 7.5f};
    for (int i = 0; i < 3; i++) {
        Shape b = Foliage(xs[i], ys[i], rs[i], rs[i] * 0.8f, 101 + i);
        Col c = i == 2 ? s.leafA : s.leafC;
        p.D(b, c, 1, 2);
        // The snow top is the nominal top of each shrub's vertical radius, with a thin depth of 2.
        p.Snow(b, ys[i] - rs[i] * 0.8f, 2, i);
    }
}

void Boulder(Painter& p, const Season& s) {
    Shape r = Wobble(Ellipse(18, 26, 13, 8.5f), 1.0f, 0.3f, 111);
    p.D(r, s.rock, 1, 3.5f);
    p.D(Capsule(12, 25, 15, 27, 0.5f), Shade(s.rock, 0.7f), 0);
    p.Snow(r, 17.5f, 3);
    // Autumn adds one fallen leaf on the boulder's top.
    if (p.autumn) p.D(Ellipse(22, 19.5f, 2.5f, 1.2f, 20), s.leafB, 0.6f);
}

void RockPile(Painter& p, const Season& s) {
    const float xs[3] = {11, 25, 18}, ys[3] = {29, 29.5f, 25}, rx[3] = {7, 6.5f, 7}, ry[3] = {5, 4.5f, 5};
    for (int i = 0; i < 3; i++) {
        Shape r = Wobble(Ellipse(xs[i], ys[i], rx[i], ry[i]), 0.6f, 0.4f, 121 + i);
        // Each rock is 6 % darker than the previous one. The top rock (index 2) is drawn last and
        // darkest, over the two base rocks.
        p.D(r, Shade(s.rock, 1 - i * 0.06f), 1, 2.5f);
        p.Snow(r, ys[i] - ry[i], 2, i);
    }
}

void SteppingStones(Painter& p, const Season& s) {
    Rng r(131);
    for (int i = 0; i < 5; i++) {
        // Stones step right by 5.5 and drift up by 0.6 each, alternately raised by 3: y runs 33,
        // 29.4, 31.8, 28.2, 30.6.
        float x = 7 + i * 5.5f, y = 33 - (i % 2) * 3.0f - i * 0.6f;
        Shape st = Ellipse(x, y, r.R(2.5f, 3.5f), r.R(1.5f, 2.2f));
        p.D(st, Shade(s.rock, 1.05f), 1, 1.2f);
        p.Snow(st, y - 2, 1, i);
    }
}

void MossyRock(Painter& p, const Season& s) {
    Shape r = Wobble(RoundRect(18, 27, 11, 7, 5), 0.8f, 0.35f, 141);
    p.D(r, Shade(s.rock, 0.92f), 1, 3);
    if (!p.winter) {
        // The moss band is everything above a wavy line around y 23, clipped to a slightly grown
        // rock so it covers the outline there. Its box limits it to the top of the frame down to y
        // 27.
        Shape cap{[=](float x, float y) { return y - (23 + 1.5f * std::sin(x * 1.1f)); }, Box{0, 0, 36, 27}};
        p.D(Intersect(Offset(r, 0.6f), cap), s.moss, 1, 1.2f);
    } else {
        // Winter swaps the moss for a snow cap.
        p.Snow(r, 20, 3.5f);
    }
}

void StandingStone(Painter& p, const Season& s) {
    Shape st = Wobble(RoundRect(18, 22, 5.5f, 12, 4), 0.5f, 0.4f, 151);
    p.D(st, Shade(s.rock, 0.95f), 1, 3);
    // Two darker cracks drawn flat across the stone's face.
    p.D(Capsule(16, 17, 20, 21, 0.5f), Shade(s.rock, 0.65f), 0);
    p.D(Capsule(17, 26, 19.5f, 24, 0.5f), Shade(s.rock, 0.65f), 0);
    p.Snow(st, 10, 3);
    // A grass strip at the foot, drawn last so it overlaps the stone's base.
    p.D(Ellipse(18, 34, 8, 1.2f), s.grass, 0.6f);
}

void Tulips(Painter& p, const Season& s) {
    for (int i = 0; i < 4; i++) {
        // Stems stand at x 9, 15, 21 and 27. Odd-numbered tulips start 4 texels lower.
        float x = 9 + i * 6.0f, top = 21 + (i % 2) * 4.0f;
        // The stem's foot leans by (i-1.5)·0.5, from -0.75 to +0.75, so the stems fan outward from
        // their bases.
        Stem(p, x, top, x + (i - 1.5f) * 0.5f, 34);
        p.D(Ellipse(x + (i % 2 ? 2.0f : -2.0f), top + 6, 1.2f, 3, i % 2 ? 30.0f : -30.0f), s.grass, 0.6f);
        // The head polygon has three points on top and a flat base, the crown shape of a tulip.
        // Even-numbered heads use a 15 % brighter `flowerA`.
        p.D(Poly({x - 3, top - 2, x - 1.5f, top - 4.5f, x, top - 2, x + 1.5f, top - 4.5f, x + 3, top - 2, x + 2.5f,
                  top + 2, x - 2.5f, top + 2}),
            i % 2 ? s.flowerA : Shade(s.flowerA, 1.15f), 0.8f, 1.2f);
    }
}

void Daisies(Painter& p, const Season&) {
    Rng r(171);
    for (int i = 0; i < 6; i++) {
        // Six random positions from a fixed seed. Every flower gets a stem to y 34 and a six-petal
        // head.
        float x = r.R(7, 29), y = r.R(22, 31);
        Stem(p, x, y, x, 34);
        FlowerHead(p, x, y, 3.2f, p.winter ? Rgb(230, 240, 255) : Rgb(250, 250, 250), Rgb(255, 200, 40), 6);
    }
}

// Sunflower (winter: a snowman, autumn: a tall aster)
void Sunflower(Painter& p, const Season& s) {
    // Winter replaces the sunflower with a snowman and returns early. Its scarf uses winter's
    // `flowerA` and its arms use `trunk`.
    if (p.winter) {
        p.D(Circle(18, 28, 6.5f), Rgb(246, 250, 255), 1, 2);
        p.D(Circle(18, 18.5f, 5), Rgb(246, 250, 255), 1, 2);
        p.D(RoundRect(18, 12.5f, 4, 1, 0.5f), Rgb(40, 40, 60), 1);
        p.D(RoundRect(18, 9.5f, 2.6f, 3, 0.5f), Rgb(40, 40, 60), 1);
        p.D(Poly({18, 18.5f, 23, 19.5f, 18, 20}), Rgb(255, 140, 40), 0.5f);
        p.D(Circle(16.3f, 17.3f, 0.8f), kInk, 0);
        p.D(Circle(19.7f, 17.3f, 0.8f), kInk, 0);
        p.D(RoundRect(18, 23, 5, 1.3f, 0.6f), s.flowerA, 0.8f);
        p.D(Capsule(12, 25, 7, 21, 0.6f), s.trunk, 0);
        p.D(Capsule(24, 25, 29, 21, 0.6f), s.trunk, 0);
        return;
    }
    Stem(p, 18, 10, 18, 34);
    p.D(Ellipse(14.5f, 24, 3.5f, 1.6f, -30), s.grass, 0.8f);
    p.D(Ellipse(21.5f, 20, 3.5f, 1.6f, 30), s.grass, 0.8f);
    // A ten-petal head at the top of the stem. Autumn uses `flowerB` for the petals; summer uses a
    // fixed yellow.
    FlowerHead(p, 18, 9, 7.5f, p.autumn ? s.flowerB : Rgb(255, 210, 40), Rgb(130, 80, 40), 10);
}

void Bluebells(Painter& p, const Season& s) {
    for (int i = 0; i < 3; i++) {
        float x = 10 + i * 8.0f;
        // Three stalks at x 10, 18 and 26. Odd ones start 3 texels lower.
        p.D(Capsule(x, 34, x + 1, 18 + i % 2 * 3, 0.6f), s.grass, 0);
        for (int k = 0; k < 3; k++) {
            // Three bells hang down each stalk, 4 texels apart, each shifted 0.3 further right.
            float bx = x + 2 + k * 0.3f, byy = 20 + i % 2 * 3 + k * 4.0f;
            p.D(Poly({bx - 1.8f, byy - 1.5f, bx + 1.8f, byy - 1.5f, bx + 2.4f, byy + 1.8f, bx - 2.4f, byy + 1.8f}),
                s.flowerC, 0.8f, 1);
        }
    }
}

void FlowerPatch(Painter& p, const Season& s) {
    p.D(Ellipse(18, 31, 14, 4), s.grass, 1, 1.5f);
    Rng r(201);
    // Head colours cycle through the three season flower colours by index.
    const Col cs[3] = {s.flowerA, s.flowerB, s.flowerC};
    for (int i = 0; i < 8; i++) {
        float x = r.R(7, 29), y = r.R(26, 32);
        FlowerHead(p, x, y, 2.3f, cs[i % 3], Rgb(255, 250, 200));
    }
    // Snow is applied to the patch's ground ellipse, not to the flowers.
    p.Snow(Ellipse(18, 31, 14, 4), 27, 1.5f);
}

void Stump(Painter& p, const Season& s) {
    Shape side = RoundRect(18, 28, 9, 6, 2);
    p.D(side, s.trunk, 1, 2.5f);
    // The cut top: a light ellipse with a smaller ring inside.
    p.D(Ellipse(18, 22.5f, 9, 3.5f), Shade(s.trunk, 1.35f), 1);
    p.D(Ellipse(18, 22.5f, 5, 1.8f), Shade(s.trunk, 1.15f), 0.6f);
    p.D(Ellipse(9, 33, 3, 1.3f), s.trunk, 1);
    p.D(Ellipse(27, 33, 3, 1.3f), s.trunk, 1);
    // Winter adds a snow layer over the cut top, 1 texel higher and slightly wider.
    if (p.winter) p.D(Ellipse(18, 21.5f, 9.5f, 3.5f), Rgb(246, 250, 255), 1, 1);
    if (p.autumn) p.D(Ellipse(21, 22, 2.5f, 1.2f, 25), s.leafB, 0.6f);
}

void Log(Painter& p, const Season& s) {
    Shape lg = RoundRect(17, 28, 13, 4.5f, 4);
    p.D(lg, s.trunk, 1, 2);
    // The cut end sits at the right tip of the log, x 29, with an inner ring.
    p.D(Ellipse(29, 28, 2.6f, 4.5f), Shade(s.trunk, 1.35f), 1);
    p.D(Ellipse(29, 28, 1.2f, 2.2f), Shade(s.trunk, 1.1f), 0.5f);
    p.D(Capsule(9, 27, 20, 27, 0.45f), Shade(s.trunk, 0.7f), 0);
    p.Snow(lg, 23.5f, 2);
    // Non-winter logs get a patch on top, in `moss` colour, or `leafA` in autumn.
    if (!p.winter) p.D(Ellipse(12, 23.5f, 3, 1.5f), p.autumn ? s.leafA : s.moss, 0.7f);
}

void Toadstools(Painter& p, const Season&) {
    // `hs` scales the whole toadstool. The second one is drawn at 75 % size.
    const float xs[2] = {13, 24}, hs[2] = {1.0f, 0.75f};
    for (int i = 0; i < 2; i++) {
        float x = xs[i], k = hs[i], base = 34;
        p.D(RoundRect(x, base - 5 * k, 2.2f * k, 5 * k, 1.5f), Rgb(250, 244, 230), 1);
        // The cap is the part of an ellipse above a horizontal line, giving a dome with a flat
        // underside over the stalk.
        Shape cap = Intersect(Ellipse(x, base - 9 * k, 7 * k, 6 * k), Above(base - 8.5f * k));
        p.D(cap, p.winter ? Rgb(200, 60, 70) : Rgb(230, 50, 50), 1, 2);
        // White dots are drawn with line width 0 so they read as flat spots on the cap.
        p.D(Circle(x - 2.5f * k, base - 12 * k, 1.2f * k), Col{1, 1, 1, 1}, 0);
        p.D(Circle(x + 2 * k, base - 10.5f * k, 1.0f * k), Col{1, 1, 1, 1}, 0);
        p.D(Circle(x + 0.5f, base - 13.5f * k, 0.9f * k), Col{1, 1, 1, 1}, 0);
        p.Snow(cap, base - 15 * k, 2, i);
    }
}

void Reeds(Painter& p, const Season& s) {
    for (int i = 0; i < 5; i++) {
        // Reed tips cycle through heights y 8, 12 and 16 every three stems.
        float x = 9 + i * 4.5f, top = 8 + (i % 3) * 4.0f;
        p.D(Capsule(x, 34, x + (i - 2) * 0.8f, top, 0.7f), p.winter ? Rgb(150, 170, 150) : s.grass, 0.6f);
        // Even-numbered reeds get a brown head 5 texels below the tip, shifted to follow the
        // reed's lean.
        if (i % 2 == 0) p.D(RoundRect(x + (i - 2) * 0.6f, top + 5, 1.6f, 3.5f, 1.5f), Rgb(130, 80, 40), 1);
    }
    // A blue strip at the base, drawn last over the reed bottoms.
    p.D(Ellipse(18, 34, 12, 1.5f), Rgb(90, 150, 210), 0.6f);
}

void Fern(Painter& p, const Season&) {
    Col c = p.winter ? Rgb(90, 140, 120) : (p.autumn ? Rgb(200, 130, 40) : Rgb(60, 160, 70));
    for (int f = -2; f <= 2; f++) {
        // Five fronds at -56°, -28°, 0°, 28° and 56° from vertical, each 15 texels long from the
        // base at (18, 34).
        float ang = f * 28.0f;
        float ex = 18 + std::sin(Rad(ang)) * 15, ey = 34 - std::cos(Rad(ang)) * 15;
        p.D(Capsule(18, 34, ex, ey, 0.6f), Shade(c, 0.7f), 0);
        for (int k = 1; k <= 5; k++) {
            // Leaflets sit at sixths along the frond: t runs 1/6..5/6.
            float t = k / 6.0f, lx = 18 + (ex - 18) * t, ly = 34 + (ey - 34) * t;
            // Leaflets shrink toward the tip, from 3.2·(1-0.1) ≈ 2.88 at the first pair to 1.6 at
            // the last.
            float sz = 3.2f * (1 - t * 0.6f);
            // Each pair is angled ±70° from the frond's direction.
            p.D(Ellipse(lx, ly, sz, 1.2f, ang + 70), c, 0.6f);
            p.D(Ellipse(lx, ly, sz, 1.2f, ang - 70), c, 0.6f);
        }
    }
}

void TallGrass(Painter& p, const Season&) {
    Col c = p.winter ? Rgb(170, 190, 180) : (p.autumn ? Rgb(210, 170, 80) : Rgb(100, 190, 70));
    for (int i = 0; i < 7; i++) {
        // Seven blades from x 8 to 27.8. The lean runs from -4.8 to +4.8, so the tips splay
        // outward.
        float x = 8 + i * 3.3f, lean = (i - 3) * 1.6f;
        // Each blade is a triangle with a 2.4-wide base at y 34. Its tip height cycles through y
        // 14, 18 and 22.
        Shape blade = Poly({x - 1.2f, 34, x + 1.2f, 34, x + lean, 14.0f + (i % 3) * 4});
        p.D(blade, i % 2 ? c : Shade(c, 0.85f), 0.7f);
    }
}

void Fence(Painter& p, const Season&) {
    Col wood = Rgb(200, 150, 90);
    // The rails are drawn before the posts, so the posts cover them where they cross.
    p.D(RoundRect(18, 22, 15, 1.5f, 0.6f), wood, 1);
    p.D(RoundRect(18, 28, 15, 1.5f, 0.6f), wood, 1);
    for (int i = 0; i < 3; i++) {
        float x = 6 + i * 12.0f;
        // Posts at x 6, 18 and 30 are 4 wide with pointed tops at y 15.5. Snow follows each point.
        Shape post = Poly({x - 2, 34, x - 2, 18, x, 15.5f, x + 2, 18, x + 2, 34});
        p.D(post, wood, 1, 1.2f);
        p.Snow(post, 15.5f, 2, i);
    }
}

// Birdhouse on a post
void Birdhouse(Painter& p, const Season& s) {
    p.D(RoundRect(18, 27, 1.5f, 7.5f, 0.5f), Rgb(160, 110, 70), 1);
    // The box body turns orange in autumn and is pale yellow otherwise.
    p.D(RoundRect(18, 15, 6, 6, 1), p.autumn ? Rgb(230, 160, 60) : Rgb(250, 220, 120), 1, 2);
    Shape roof = Poly({10, 11, 18, 4, 26, 11, 24, 12, 18, 7, 12, 12});
    // The roof takes the season's flag colour, so it changes with each tile set.
    p.D(roof, s.flag, 1, 1.2f);
    p.D(Circle(18, 15, 2), kInk, 0);
    p.D(Capsule(18, 19, 18, 19.5f, 0.6f), Rgb(160, 110, 70), 0);
    p.Snow(roof, 4, 2.5f);
}

// The 29 scenery pieces in frame order (scenery codes 21 .. 49).
using PiecePainter = void (*)(Painter&, const Season&);
// The array order is the frame order. Entry `i` lands in sheet frame 20+`i`, so reordering it
// changes which picture each scenery code shows.
const PiecePainter kSceneryPieces[29] = {
    RoundOak,  TallPine, Birch,       FruitTree, Poplar,      Sapling,        TwinPines, RoundBush,
    BerryBush, Hedge,    ThreeShrubs, Boulder,   RockPile,    SteppingStones, MossyRock, StandingStone,
    Tulips,    Daisies,  Sunflower,   Bluebells, FlowerPatch, Stump,          Log,       Toadstools,
    Reeds,     Fern,     TallGrass,   Fence,     Birdhouse,
};

Canvas Scenery(const Season& s, int piece) {
    Painter p(s);
    // `piece` must be 0..28. `MakeTileSet` passes each index once.
    kSceneryPieces[piece](p, s);
    return p.cv;
}

void MakeTileSet(const Out& o, const Season& s) {
    // All 49 slots start as blank 36×36 canvases. Slots 8–11 are not assigned below and stay blank
    // in the saved sheet.
    std::vector<Canvas> frames(49, Canvas(F, F));
    for (int i = 0; i < 3; i++) frames[i] = GroundTile(s, i);
    frames[3] = Ball();
    frames[4] = BallShadow();
    frames[5] = Cup();
    frames[6] = Flag(s);
    frames[7] = Pointer();
    frames[12] = Chick(s, 0, false);
    frames[13] = Chick(s, 0, true);
    frames[14] = Chick(s, 1, false);
    frames[15] = Chick(s, 2, false);
    frames[16] = Jay(s, 0, false);
    frames[17] = Jay(s, 0, true);
    frames[18] = Jay(s, 1, false);
    frames[19] = Jay(s, 2, false);
    for (int i = 0; i < 29; i++) frames[20 + i] = Scenery(s, i);
    // The frames are packed into a 7×7 grid of 36×36 cells, row by row, and saved under the
    // season's path.
    SaveSheet(o, s.file, PackSheet(frames, F, F, 7, 7), F, F, 49);
}

// ---- The golfer: frame = pose + 7 * direction ----
// Directions 0 up (seen from behind), 1 right, 2 down (facing us), 3 left.
// Poses 0-3 walk, 4 address, 5 backswing, 6 follow-through.
const Col kSkin = Rgb(255, 204, 160), kCap = Rgb(230, 50, 50), kShirt = Rgb(110, 196, 250), kPants = Rgb(226, 196, 128),
          kShoe = Rgb(96, 52, 34), kHair = Rgb(120, 70, 40), kClub = Rgb(190, 195, 210);

void Club(Canvas& cv, float hx, float hy, float ex, float ey) {
    // The shaft runs from the hands (`hx`, `hy`) to the club end (`ex`, `ey`).
    Draw(cv, Capsule(hx, hy, ex, ey, 0.75f), Fill(kClub, 0.7f));
    float dx = ex - hx, dy = ey - hy, l = std::hypot(dx, dy);
    // Needs `hx`, `hy` distinct from `ex`, `ey`, or `l` is 0 and the division fails. All calls in
    // this file pass distinct points.
    float ux = dx / l, uy = dy / l;
    // The clubhead is a short thick capsule from the end, perpendicular to the shaft (direction
    // (-uy, ux)), tipped 0.5 further along the shaft.
    Draw(cv, Capsule(ex, ey, ex - uy * 2.5f + ux * 0.5f, ey + ux * 2.5f + uy * 0.5f, 1.3f),
         Fill(Rgb(90, 90, 110), 0.8f));
}

Canvas GolferFrontBack(int pose, bool front) {
    Canvas cv(F, F);
    // Poses 1 and 3 are the mid-stride walk frames. The whole figure moves up one texel there,
    // since negative y is up.
    float bob = (pose == 1 || pose == 3) ? -1.0f : 0.0f;
    float lf = 0, rf = 0;  // foot lifts for the walk
    // Pose 0 lifts the left foot and pose 2 the right, by 2 texels. The leg moves only half that,
    // and the shoe moves the full lift.
    if (pose == 0) lf = -2;
    if (pose == 2) rf = -2;
    float y0 = bob;
    // Club behind the body on the back view for the swing poses.
    auto drawClub = [&](bool behind) {
        // In the front view, the address-pose club (pose 4) is drawn after the body and the swing
        // clubs (poses 5 and 6) before it; in the back view the order is reversed. Each club is
        // drawn exactly once across the two calls.
        if (pose == 4 && behind == !front) Club(cv, 18, 22 + y0, 19, 34);
        if (pose == 5 && behind == front) Club(cv, 23, 13 + y0, 31, 2);
        if (pose == 6 && behind == front) Club(cv, 13, 12 + y0, 5, 2);
    };
    // First call: clubs that belong under the legs, body and arms.
    drawClub(true);
    // Legs and shoes.
    for (int side = -1; side <= 1; side += 2) {
        float lift = side < 0 ? lf : rf;
        float x = 18 + side * 3.2f;
        Draw(cv, RoundRect(x, 27 + y0 + lift * 0.5f, 2.2f, 4.5f, 1), Fill(kPants, 1, 1));
        Draw(cv, Ellipse(x + side * 0.6f, 32.2f + lift, 3, 1.8f), Fill(kShoe, 1));
    }
    // Arms by pose.
    auto arm = [&](float sx, float sy, float hx, float hy) {
        Draw(cv, Capsule(sx, sy, hx, hy, 1.6f), Fill(kShirt, 1));
        Draw(cv, Circle(hx, hy, 1.6f), Fill(kSkin, 0.8f));
    };
    // Walk arms swing opposite to each other: pose 0 drops the left hand by 2 and raises the right
    // by 2, and pose 2 reverses this.
    float swing = pose == 0 ? 2.0f : (pose == 2 ? -2.0f : 0.0f);
    // Body.
    Draw(cv, RoundRect(18, 19.5f + y0, 6, 5.5f, 2.5f), Fill(kShirt, 1, 2));
    Draw(cv, RoundRect(18, 23.5f + y0, 6, 1.2f, 0.5f), Fill(Rgb(40, 40, 60), 0.6f));  // belt
    // Poses 0–3 hang the arms at the sides. Pose 4 brings both hands together below the belt,
    // where the address club starts. Poses 5 and 6 raise both hands to one side, where the swing
    // clubs start.
    if (pose <= 3) {
        arm(12, 16 + y0, 11.5f, 21 + y0 + swing);
        arm(24, 16 + y0, 24.5f, 21 + y0 - swing);
    } else if (pose == 4) {
        arm(12.5f, 16 + y0, 17, 22 + y0);
        arm(23.5f, 16 + y0, 19, 22 + y0);
    } else if (pose == 5) {
        arm(12.5f, 16 + y0, 22, 13 + y0);
        arm(23.5f, 16 + y0, 24, 13 + y0);
    } else {
        arm(12.5f, 16 + y0, 12, 12 + y0);
        arm(23.5f, 16 + y0, 14, 12 + y0);
    }
    // Head with cap.
    float hy = 9 + y0;
    Shape head = Circle(18, hy, 6.3f);
    // The same circle serves as face (front) or back of the head (back view); only the colour
    // changes.
    Draw(cv, head, Fill(front ? kSkin : kHair, 1, 2));
    // The cap is the upper part of a slightly larger circle, cut by a horizontal line just above
    // the head centre.
    Shape cap = Intersect(Circle(18, hy - 0.5f, 6.8f), Above(hy - 1.2f));
    Draw(cv, cap, Fill(kCap, 1, 2));
    if (front) {
        Draw(cv, Ellipse(18, hy - 1.0f, 7.5f, 1.6f), Fill(Shade(kCap, 0.85f), 1));  // brim
        Draw(cv, Circle(15.5f, hy + 1.8f, 1.0f), Fill(kInk, 0));
        Draw(cv, Circle(20.5f, hy + 1.8f, 1.0f), Fill(kInk, 0));
        Draw(cv, Capsule(16.8f, hy + 4.0f, 19.2f, hy + 4.0f, 0.5f), Fill(Rgb(170, 70, 70), 0));
        Draw(cv, Ellipse(13.8f, hy + 3.2f, 1.2f, 0.7f), Fill(Rgb(255, 140, 140, 0.8f), 0));
        Draw(cv, Ellipse(22.2f, hy + 3.2f, 1.2f, 0.7f), Fill(Rgb(255, 140, 140, 0.8f), 0));
    } else {
        // Seen from behind, only a lighter spot at the crown of the cap is added.
        Draw(cv, Circle(18, hy - 5.8f, 1.2f), Fill(Shade(kCap, 1.2f), 0.6f));
    }
    // Second call: clubs that belong in front of everything else.
    drawClub(false);
    return cv;
}

Canvas GolferSide(int pose) {  // facing right
    Canvas cv(F, F);
    float bob = (pose == 1 || pose == 3) ? -1.0f : 0.0f, y0 = bob;
    // Leg positions for the walk: front and back foot x offsets.
    float a = 0, b = 0;
    // `a` is the front leg's foot offset and `b` the back leg's. Poses 0 and 2 stride 4 texels
    // each way in opposite directions, and poses 1 and 3 leave both legs together.
    if (pose == 0) {
        a = 4;
        b = -4;
    }
    if (pose == 2) {
        a = -4;
        b = 4;
    }
    // All swing poses use a fixed stance of ±2.5.
    if (pose == 4 || pose == 5 || pose == 6) {
        a = 2.5f;
        b = -2.5f;
    }
    auto leg = [&](float off, bool back) {
        Col pc = back ? Shade(kPants, 0.8f) : kPants;
        // Each leg runs from the hip at x 17.5 to the foot at its offset. The back leg is shaded
        // 20 % darker so the two read apart.
        Draw(cv, Capsule(17.5f, 24 + y0, 17.5f + off, 31, 2.1f), Fill(pc, 1));
        Draw(cv, Ellipse(19 + off, 32.3f, 3.2f, 1.7f), Fill(back ? Shade(kShoe, 0.85f) : kShoe, 1));
    };
    // The backswing club is drawn first so the whole body covers it.
    if (pose == 5) Club(cv, 13, 12 + y0, 5, 2);  // raised behind
    leg(b, true);
    // Back arm.
    float swing = pose == 0 ? -3.0f : (pose == 2 ? 3.0f : 0.0f);
    // The back arm swings opposite the front arm (18-`swing` against 18.5+`swing`), and only on
    // walk poses. Example: pose 0 puts the back hand at 21 and the front hand at 15.5 while the
    // front foot is 4 ahead.
    if (pose <= 3) Draw(cv, Capsule(18, 16 + y0, 18 - swing, 22 + y0, 1.5f), Fill(Shade(kShirt, 0.85f), 1));
    Draw(cv, RoundRect(18, 19.5f + y0, 4.5f, 5.5f, 2.2f), Fill(kShirt, 1, 2));
    Draw(cv, RoundRect(18, 23.5f + y0, 4.5f, 1.2f, 0.5f), Fill(Rgb(40, 40, 60), 0.6f));
    // The front leg is drawn after the body so it overlaps the torso's bottom edge.
    leg(a, false);
    // The address and follow-through clubs are drawn over the body but under the front arm, so the
    // hand covers the grip.
    if (pose == 4) Club(cv, 22, 22 + y0, 28, 33);
    if (pose == 6) Club(cv, 22, 11 + y0, 31, 3);
    // Front arm.
    auto arm = [&](float hx, float hy) {
        Draw(cv, Capsule(18.5f, 16 + y0, hx, hy, 1.6f), Fill(kShirt, 1));
        Draw(cv, Circle(hx, hy, 1.6f), Fill(kSkin, 0.8f));
    };
    if (pose <= 3) arm(18.5f + swing, 22 + y0);
    if (pose == 4) arm(22, 22 + y0);
    if (pose == 5) arm(13, 12 + y0);
    if (pose == 6) arm(22, 11 + y0);
    // Head: face to the right.
    float hy = 9 + y0;
    Draw(cv, Circle(18, hy, 6.2f), Fill(kSkin, 1, 2));
    // Hair covers the part of the head left of x 16.5, the back of the head since the figure faces
    // right. The box limits it to that side.
    Draw(cv, Intersect(Circle(17.6f, hy, 6.2f), Shape{[=](float x, float) { return x - 16.5f; }, Box{10, 0, 17, 20}}),
         Fill(kHair, 1));
    Shape cap = Intersect(Circle(18, hy - 0.5f, 6.7f), Above(hy - 1.5f));
    Draw(cv, cap, Fill(kCap, 1, 2));
    // The brim sticks out to the right of the head.
    Draw(cv, RoundRect(25, hy - 1.4f, 3.5f, 1.0f, 0.5f), Fill(Shade(kCap, 0.85f), 0.8f));  // brim to the front
    Draw(cv, Circle(21.5f, hy + 1.5f, 1.0f), Fill(kInk, 0));
    // A small skin-coloured ellipse at the right edge of the face.
    Draw(cv, Ellipse(24.3f, hy + 2.2f, 1.1f, 1.3f), Fill(kSkin, 0.6f));
    Draw(cv, Ellipse(20.5f, hy + 3.6f, 1.1f, 0.6f), Fill(Rgb(255, 140, 140, 0.8f), 0));
    return cv;
}

Canvas FlipX(const Canvas& c) {
    Canvas out(c.w, c.h);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) std::copy(c.At(c.w - 1 - x, y), c.At(c.w - 1 - x, y) + 4, out.At(x, y));
    return out;
}

void MakeGolfer(const Out& o) {
    std::vector<Canvas> frames(49, Canvas(F, F));
    for (int pose = 0; pose < 7; pose++) {
        // Row 0 is the back view, row 1 faces right, row 2 is the front view and row 3 faces left.
        frames[pose + 0] = GolferFrontBack(pose, false);
        frames[pose + 7] = GolferSide(pose);
        frames[pose + 14] = GolferFrontBack(pose, true);
        // The left-facing row is the right-facing frame mirrored, so it must be filled after
        // `frames[pose + 7]` in the same loop pass.
        frames[pose + 21] = FlipX(frames[pose + 7]);
    }
    // Rows 4–6 of the 7×7 sheet are left as blank canvases.
    SaveSheet(o, "525/chr.png", PackSheet(frames, F, F, 7, 7), F, F, 49);
}

}  // namespace

// `kind` 1 gives the jay; any other value gives the chick. Both are built with the summer palette
// and open eyes.
Canvas SummerBird(int kind, int pose) { return kind == 1 ? Jay(Summer(), pose, false) : Chick(Summer(), pose, false); }

void MakeWorld(const Out& o) {
    // Writes one sheet per season, then the golfer sheet; each call builds its own palette and
    // frames.
    MakeTileSet(o, Summer());
    MakeTileSet(o, Winter());
    MakeTileSet(o, Autumn());
    MakeGolfer(o);
}

}  // namespace ag
