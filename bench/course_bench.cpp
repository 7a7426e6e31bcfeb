// Time to generate one hole, which happens between two updates of play.
#include <benchmark/benchmark.h>

#include "game/world.h"
#include "host/bb_runtime.h"
#include "startup.h"

namespace {

// Clears the tables as a game start does, after the course list made the
// grid ready, and plays holes 1..hole - 1, so the measured hole starts from
// the state a game gives it.
void PlayBefore(int course, int hole) {
    bbInit();
    bb_world_PrepareGrid();
    for (int i = 0; i < 64; ++i) bb_world_PrepareGridStep();
    bb_zump_FlushGame(1, 1, 1);
    for (int h = 1; h < hole; ++h) bb_world_GenerateHole(course, h);
}

void BM_NewLevelCourse1Hole1(benchmark::State& state) {
    PlayBefore(1, 1);
    for (auto _ : state) {
        bb_world_GenerateHole(1, 1);
        benchmark::DoNotOptimize(bb_zump_grid[0]);
    }
}
BENCHMARK(BM_NewLevelCourse1Hole1)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// Every hole of every course; the band of cells a hole inherits from the one
// before is left as the last timed run made it, which changes only scenery.
void BM_NewLevelEveryHole(benchmark::State& state) {
    int course = (int)state.range(0), hole = (int)state.range(1);
    PlayBefore(course, hole);
    for (auto _ : state) {
        bb_world_GenerateHole(course, hole);
        benchmark::DoNotOptimize(bb_zump_grid[0]);
    }
}
BENCHMARK(BM_NewLevelEveryHole)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 9, 1), benchmark::CreateDenseRange(1, 9, 1)})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

}  // namespace

namespace {

// The start of a game: the tables cleared, then hole 1 generated. The grid
// holds a whole course, as it does after a game was played.
void BM_CourseStart(benchmark::State& state) {
    PlayBefore(9, 10);
    for (auto _ : state) {
        bb_zump_FlushGame(1, 1, 1);
        bb_world_GenerateHole(1, 1);
        benchmark::DoNotOptimize(bb_zump_grid[0]);
    }
}
BENCHMARK(BM_CourseStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The clearing alone, of a grid that holds a hole.
void BM_ResetGrid(benchmark::State& state) {
    PlayBefore(9, 10);
    for (auto _ : state) {
        bb_zump_ResetGrid();
        state.PauseTiming();
        bb_world_GenerateHole(9, 9);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResetGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
