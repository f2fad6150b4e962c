/*
 * Registers the engine's types and then the game's before running the benchmarks, so the content
 * they load can name both.
 */
#include <benchmark/benchmark.h>

#include "engine/app/AppTypes.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    engine::RegisterAppTypes();
    game::RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
