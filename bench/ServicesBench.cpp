/*
 * Times durable saves of one JSON document, built once and written again and again under the same
 * name in a fresh temp folder. The store is reached through static calls, so its directory is set
 * before the loop and reset before the folder is deleted.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "bench/BenchSupport.h"
#include "engine/services/SaveStore.h"

namespace {

namespace fs = std::filesystem;

// About 50 KiB once written: a player save with many map and upgrade records.
nlohmann::json FiftyKiBDocument() {
    nlohmann::json maps = nlohmann::json::array();
    // Dumps the whole array again on each pass, indented with tabs, and stops at the first size of
    // 51,200 bytes or more.
    for (int i = 0; maps.dump(1, '\t').size() < 50 * 1024; ++i)
        maps.push_back(
            {{"name", "Map " + std::to_string(i)}, {"progress", i * 0.001}, {"cleared", i % 2 == 0}});
    return {{"money", 123456}, {"diamond", 42}, {"maps", std::move(maps)}};
}

// One iteration is one durable save (temp file, fsync, rename, folder fsync) over the last one.
void BM_DurableSave50KiB(benchmark::State& state) {
    const fs::path dir = bench::FreshDir("save");
    if (dir.empty()) {
        state.SkipWithError("cannot create a temp dir");
        return;
    }
    engine::SaveStore::SetDirectory(dir);
    nlohmann::json doc = FiftyKiBDocument();
    double totalMs = 0;
    int n = 0;
    for (auto _ : state) {
        doc["money"] = n;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = engine::SaveStore::Save("Player Data", doc);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Counted before the check, so a failed save enters both the total and the count.
        ++n;
        if (!ok) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["ms_per_save"] = n ? totalMs / n : 0.0;
    state.counters["file_bytes"] =
        static_cast<double>(fs::file_size(engine::SaveStore::PathFor("Player Data")));
    engine::SaveStore::Reset();
    // With an error code, a failed cleanup does not throw a filesystem error.
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_DurableSave50KiB)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
