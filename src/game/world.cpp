#include "game/world.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "shell/zump_flow.h"
#include "shell/zump_random.h"
#include "shell/zump_screen.h"

float bb_zump_grid[5500000];
float bb_zump_plr[PLR_SLOTS];
float bb_zump_obj[10240];

int bb_world_CreatureCount;
int bb_world_CreatureX[3];
int bb_world_CreatureY[3];

namespace {

float* const plr = bb_zump_plr;

// Single-precision constants of the generator.
const float DEG_TO_RAD = 0.017453292f;
const float HEADING_SPAN = 360.99f;
const float SCENERY_SPAN = 28.99f;

bool Paintable(int x, int y) { return x >= 2 && x <= 509 && y >= 2 && y <= 509; }

// Every course depends on each float value of the walk (heading, sines,
// cosines, walker position, distances) being rounded to single precision
// exactly where it is formed. An optimiser is not supposed to skip such a
// rounding, yet GCC 12's SLP vectoriser (on at -O2 and -O3) pairs the x and y
// updates of the walk and feeds the double results of sincos straight into
// them, so nine of the 81 holes ended one float step away from a Debug or a
// Clang build. A store through a volatile float is a rounding that no
// optimiser may drop, so every such value of the generator passes through
// here; the store and load cost well under 0.1% of a hole's generation.
float Single(double value) {
    volatile float rounded = (float)value;
    return rounded;
}

// The generator's own sine and cosine of an angle in degrees: unlike the
// shell's bb_zump_SinDeg, whose radian argument is a single-precision
// product, the argument is formed in double (from the same single-precision
// factor), and the result is rounded to single through Single().
float SinDegWide(float a) { return Single(std::sin((double)a * (double)DEG_TO_RAD)); }
float CosDegWide(float a) { return Single(std::cos((double)a * (double)DEG_TO_RAD)); }

// Turn step of an island or gap: 6..16 degrees, either way.
float TurnStep() {
    float d = Single(6.0 + 10.0 * (double)bb_random_Rnd());
    if (2.0 * (double)bb_random_Rnd() < 1.0) d = -d;
    return d;
}

// Empty cells after the rim pass, transposed ([x * 511 + y]) so that the
// scenery pass can walk them column by column without missing the cache on
// every cell: 0 not empty, 1 empty, 21..49 the scenery drawn for it.
unsigned char emptyCells[511 * 511];

// Marks, at index x + 1, the cells of row y that make their empty neighbours
// rough: paintable, and fairway or green. Index 0 and 512 stay clear, so
// every cell 0..510 has both neighbours in the row.
void LandRow(int y, unsigned char* land) {
    std::memset(land, 0, 513);
    if (y < 2 || y > 509) return;
    const float* row = &bb_zump_grid[bb_world_Cell(0, y)];
    for (int x = 2; x <= 509; ++x) {
        int t = (int)row[x * WORLD_LAYERS + LAYER_TERRAIN];
        land[x + 1] = t == TERRAIN_FAIRWAY || t == TERRAIN_GREEN;
    }
}

// Layer 1 = the terrain, or rough where empty ground touches fairway or
// green; cells outside 2..509 keep their layer 1. Layer 0 then takes layer 1,
// which is what the scenery pass leaves wherever it draws no scenery. The
// neighbours come from land rows taken before their row was rewritten, so a
// single walk down the grid does both.
void RimPass() {
    static unsigned char land[3][513];
    unsigned char *above = land[0], *here = land[1], *below = land[2];
    LandRow(-1, above);
    LandRow(0, here);
    for (int y = 0; y <= 510; ++y) {
        LandRow(y + 1, below);
        float* row = &bb_zump_grid[bb_world_Cell(0, y)];
        for (int x = 0; x <= 510; ++x) {
            float* cell = &row[x * WORLD_LAYERS];
            if (Paintable(x, y)) {
                int t = (int)cell[LAYER_TERRAIN];
                if (t == 0 && (above[x] | above[x + 1] | above[x + 2] | here[x] | here[x + 2] | below[x] |
                               below[x + 1] | below[x + 2]))
                    t = TERRAIN_ROUGH;
                cell[LAYER_WORK] = (float)t;
            }
            emptyCells[x * 511 + y] = cell[LAYER_WORK] == 0.0f;
            cell[LAYER_TERRAIN] = cell[LAYER_WORK];
        }
        unsigned char* done = above;
        above = here;
        here = below;
        below = done;
    }
}

// Scenery on about one empty cell in five. The draws go column by column (x
// outer), so that order is part of every course; the scenery is then written
// row by row, where the rest of layer 0 already holds layer 1.
void SceneryPass() {
    for (unsigned char* cell = emptyCells; cell != emptyCells + 511 * 511; ++cell) {
        if (*cell == 0) continue;
        if (10.0 * (double)bb_random_Rnd() < 2.0) {
            *cell = (unsigned char)std::floor((double)SCENERY_SPAN * (double)bb_random_Rnd() + 21.0);
        }
    }
    for (int y = 0; y <= 510; ++y) {
        float* row = &bb_zump_grid[bb_world_Cell(0, y)];
        for (int x = 0; x <= 510; ++x) {
            unsigned char code = emptyCells[x * 511 + y];
            if (code > 1) row[x * WORLD_LAYERS + LAYER_TERRAIN] = (float)code;
        }
    }
}

// Zeroes a block 4 KB at a time, writing only the pieces that hold anything:
// a page that still reads as zero (never painted) is not written, so it
// takes no memory, and one that was made ready stays ready. A piece is read
// as 64-bit words without an early exit, which the compiler turns into wide
// loads; the block and its pieces need not be aligned.
void ZeroWhereSet(void* block, size_t bytes) {
    const size_t kPiece = 4096;
    unsigned char* p = (unsigned char*)block;
    for (size_t at = 0; at < bytes; at += kPiece) {
        size_t n = bytes - at < kPiece ? bytes - at : kPiece;
        uint64_t any = 0;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + at + i, 8);
            any |= word;
        }
        for (; i < n; ++i) any |= p[at + i];
        if (any) std::memset(p + at, 0, n);
    }
}

// The rows a hole writes, and how much of them is ready in memory so far or
// asked for; both count bytes from the grid's start.
const size_t kGeneratedBytes = (size_t)bb_world_Cell(0, 511) * sizeof(float);
size_t gridReady, gridWanted;

}  // namespace

void bb_world_Init() {
    // Ordinary pages, not large ones: where memory is fragmented, a large
    // page is assembled by compacting memory inside the fault, which stopped
    // a frame for 50-130 ms. Small pages cost a millisecond more per hole.
    bbClearTable(bb_zump_grid, sizeof bb_zump_grid);
    gridReady = gridWanted = 0;
    std::memset(bb_zump_plr, 0, sizeof bb_zump_plr);
    std::memset(bb_zump_obj, 0, sizeof bb_zump_obj);
    bb_world_CreatureCount = 0;
    std::memset(bb_world_CreatureX, 0, sizeof bb_world_CreatureX);
    std::memset(bb_world_CreatureY, 0, sizeof bb_world_CreatureY);
}

// Row 976 and beyond are never reached by the game, so a game start clears
// only the first 5,000,000 values. The part made ready for a game is zeroed
// where set and stays ready; the rest is handed back rather than read, since
// where the system has no shared zero page even reading a page never written
// gives it memory of its own (20 MB at the menu, on such a machine).
void bb_zump_ResetGrid() {
    const size_t kCleared = 5000000 * sizeof(float);
    size_t ready = gridReady < kCleared ? gridReady : kCleared;
    ZeroWhereSet(bb_zump_grid, ready);
    bbClearTable((unsigned char*)bb_zump_grid + ready, kCleared - ready);
}

void bb_world_PrepareGrid() { gridWanted = kGeneratedBytes; }

void bb_world_PrepareGridStep() {
    if (gridReady >= gridWanted) return;
    const size_t kSlice = (size_t)1 << 20;
    size_t n = gridWanted - gridReady < kSlice ? gridWanted - gridReady : kSlice;
    plat_PreparePages((unsigned char*)bb_zump_grid + gridReady, n);
    gridReady += n;
}
void bb_zump_ResetPlrs() { std::memset(bb_zump_plr, 0, sizeof bb_zump_plr); }
void bb_zump_ResetObjs() { std::memset(bb_zump_obj, 0, 5100 * sizeof(float)); }

void bb_zump_FlushGame(int grid, int plrs, int obj) {
    if (grid == 1) bb_zump_ResetGrid();
    if (plrs == 1) bb_zump_ResetPlrs();
    if (obj == 1) bb_zump_ResetObjs();
    bb_zump_ResetParticles();
    bb_zump_ResetStars();
    bb_zump_ZUMP_EndofGame = 0;
    bb_zump_ZUMP_EndReason = 0;
}

void bb_world_Put(int x, int y, int value, int layer) {
    if (Paintable(x, y)) bb_zump_grid[bb_world_Cell(x, y) + layer] = (float)value;
}

int bb_world_Is(int x, int y, int layer) {
    return Paintable(x, y) ? (int)bb_zump_grid[bb_world_Cell(x, y) + layer] : 0;
}

int bb_world_HoleSeed(int course, int hole) { return course * 1234 + hole; }

void bb_world_PaintDisc(float cx, float cy, int rx, int ry, int value) {
    const float reach = (float)(rx + ry);
    // The box of +-4 radii always holds the disc; clip it to the paintable cells.
    int x0 = (int)(cx - 4.0f * rx), y0 = (int)(cy - 4.0f * ry);
    if (x0 < 2) x0 = 2;
    if (y0 < 2) y0 = 2;
    for (int y = y0; y <= 509 && y <= cy + 4.0f * ry; ++y) {
        double dy = (double)y - (double)cy;
        for (int x = x0; x <= 509 && x <= cx + 4.0f * rx; ++x) {
            double dx = (double)x - (double)cx;
            if (Single(std::sqrt(dx * dx + dy * dy)) < reach) bb_zump_grid[bb_world_Cell(x, y)] = (float)value;
        }
    }
}

int bb_world_PlaceCreature(int k) {
    int tx = 0, ty = 0;
    for (int tries = 1; tries <= WORLD_CREATURE_TRY_LIMIT; ++tries) {
        int attempts = tries - 1;
        tx = bb_zump_Rand(10, 490);
        ty = bb_zump_Rand(10, 490);
        float dx = std::fabs(plr[PLR_BALL_X] - (float)tx), dy = std::fabs(plr[PLR_BALL_Y] - (float)ty);
        // The exclusion zone round the ball narrows after 1,000 and 2,500 tries.
        if (attempts <= 999 && dx < 30 && dy < 30)
            tx = 0;
        else if (attempts <= 2499 && dx < 15 && dy < 15)
            tx = 0;
        else if (dx < 5 && dy < 5)
            tx = 0;
        // A rejected try looks at column 0, which never holds fairway.
        const float* cell = &bb_zump_grid[bb_world_Cell(tx, ty)];
        if (cell[LAYER_TERRAIN] != TERRAIN_FAIRWAY || cell[LAYER_CREATURE] != CREATURE_NONE) continue;
        bb_world_Put(tx, ty, k - 1, LAYER_CREATURE);
        bb_world_Put(tx, ty, 0, LAYER_IDLE_FRAME);
        if (k - 1 != CREATURE_FIVE) bb_world_Put(tx, ty, CREATURE_THREE, LAYER_CREATURE);
        if (bb_world_CreatureCount < 3) {
            bb_world_CreatureX[bb_world_CreatureCount] = tx;
            bb_world_CreatureY[bb_world_CreatureCount] = ty;
            ++bb_world_CreatureCount;
        }
        return tries;
    }
    return 0;
}

void bb_world_GenerateHole(int course, int hole) {
    bb_zump_SeedRnd(bb_world_HoleSeed(course, hole));
    std::memset(plr, 0, PLR_HOLE_SLOTS * sizeof(float));
    bb_world_CreatureCount = 0;

    plr[PLR_BALL_X] = (float)bb_zump_Rand(200, 300);
    plr[PLR_BALL_Y] = (float)bb_zump_Rand(200, 300);
    plr[PLR_HOLE_X] = plr[PLR_BALL_X];
    plr[PLR_HOLE_Y] = plr[PLR_BALL_Y];
    plr[PLR_GOLFER_X] = plr[PLR_BALL_X] - 2;
    plr[PLR_GOLFER_Y] = plr[PLR_BALL_Y] - 2;

    // Cells beyond 500 keep what the previous hole left there.
    for (int y = 0; y <= 500; ++y) ZeroWhereSet(&bb_zump_grid[bb_world_Cell(0, y)], 501 * WORLD_LAYERS * sizeof(float));

    int n = bb_zump_Rand(1, 3);
    if (hole == 1) n = 1;
    if (hole == 2) n = 2;
    float heading = (float)std::floor((double)bb_random_Rnd() * (double)HEADING_SPAN);

    for (int i = 0; i <= n; ++i) {
        int rx = bb_zump_Rand(3, 6);
        int ry = bb_zump_Rand(3, 6);
        int paint = i == n ? TERRAIN_GREEN : TERRAIN_FAIRWAY;
        bb_random_Rnd();  // drawn and never used
        float turn = TurnStep();
        int step = bb_zump_Rand(1, 6);
        if (i == n) step = bb_zump_Rand(1, 3);
        for (int s = 0; s < 5; ++s) {
            heading = Single((double)heading + (double)turn);
            plr[PLR_HOLE_X] = Single((double)plr[PLR_HOLE_X] + (double)SinDegWide(heading) * step);
            plr[PLR_HOLE_Y] = Single((double)plr[PLR_HOLE_Y] - (double)CosDegWide(heading) * step);
            bb_world_PaintDisc(plr[PLR_HOLE_X], plr[PLR_HOLE_Y], rx, ry, paint);
        }
        if (i < n) {
            heading = Single((double)heading + (double)TurnStep());
            int halfSteps = bb_zump_Rand(32, 58) + 1;
            bb_zump_Rand(1, 4);  // drawn and never used
            double sx = SinDegWide(heading), cx = CosDegWide(heading);
            double wx = plr[PLR_HOLE_X], wy = plr[PLR_HOLE_Y];
            for (int s = 0; s < halfSteps; ++s) {
                wx += 0.5 * sx;
                wy -= 0.5 * cx;
            }
            plr[PLR_HOLE_X] = Single(wx);
            plr[PLR_HOLE_Y] = Single(wy);
        }
    }

    RimPass();
    SceneryPass();

    plr[PLR_FLIGHT_SCALE] = 1;
    double holeDx = 6.0 * (double)bb_random_Rnd() - 3.0;
    double holeDy = 6.0 * (double)bb_random_Rnd() - 3.0;
    plr[PLR_HOLE_X] = Single((double)plr[PLR_HOLE_X] + holeDx);
    plr[PLR_HOLE_Y] = Single((double)plr[PLR_HOLE_Y] + holeDy);

    plr[PLR_BALL_PX] = 20 * plr[PLR_BALL_X];
    plr[PLR_BALL_PY] = 20 * plr[PLR_BALL_Y];
    bb_zump_aimx = bb_zump_scrx = 20 * plr[PLR_BALL_X] - bb_zump_jscrw / 2;
    bb_zump_aimy = bb_zump_scry = 20 * plr[PLR_BALL_Y] - bb_zump_jscrh / 2;

    if (hole >= 2) {
        for (int k = 2; k <= 4; ++k) bb_world_PlaceCreature(k);
    }

    plr[PLR_THWACKS_LEFT] = 9;
    plr[PLR_THWACKS_USED] = 0;
}

namespace {

char TerrainChar(float value) {
    int t = (int)value;
    switch (t) {
    case TERRAIN_EMPTY:
        return '.';
    case TERRAIN_FAIRWAY:
        return '#';
    case TERRAIN_ROUGH:
        return ',';
    case TERRAIN_GREEN:
        return 'o';
    }
    if (t >= 21 && t <= 46) return (char)('a' + (t - 21));
    if (t >= 47 && t <= 49) return (char)('A' + (t - 47));
    return '?';
}

}  // namespace

std::string bb_world_CourseReport(int course, int hole) {
    bb_zump_ResetGrid();
    bb_zump_ResetPlrs();
    bb_zump_ResetObjs();
    for (int h = 1; h <= hole; ++h) bb_world_GenerateHole(course, h);

    std::string out;
    out.reserve(512 * 512 + 256);
    char line[128];
    std::snprintf(line, sizeof line, "course %d hole %d seed %d\n", course, hole, bb_world_HoleSeed(course, hole));
    out += line;
    std::snprintf(line, sizeof line, "ball %d %d\n", (int)plr[PLR_BALL_X], (int)plr[PLR_BALL_Y]);
    out += line;
    std::snprintf(line, sizeof line, "hole %.9g %.9g\n", (double)plr[PLR_HOLE_X], (double)plr[PLR_HOLE_Y]);
    out += line;
    for (int c = 0; c < bb_world_CreatureCount; ++c) {
        int x = bb_world_CreatureX[c], y = bb_world_CreatureY[c];
        std::snprintf(line, sizeof line, "creature %d %d %d\n", x, y, bb_world_Is(x, y, LAYER_CREATURE));
        out += line;
    }
    for (int y = 0; y <= 510; ++y) {
        for (int x = 0; x <= 510; ++x) out += TerrainChar(bb_zump_grid[bb_world_Cell(x, y)]);
        out += '\n';
    }
    return out;
}
