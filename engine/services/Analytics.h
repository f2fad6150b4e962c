#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace engine {

// The analytics service. Nothing is sent anywhere: each event becomes one JSON line in
// `analytics.jsonl` in the data directory (moved to `analytics.1.jsonl` once the file would pass
// ROTATE_BYTES, replacing the older one) and is kept in an in-memory sink that tests read.
//
// Lines look like
//   {"time":"2024-05-01T10:20:30.123Z","type":"progression","status":"Start","progression":"Map 1"}
//   {"time":"2024-05-01T10:21:00.000Z","type":"design","event":"LevelMileStone","fields":{"code":1}}
// Events sent before Initialize() are recorded all the same.
class Analytics {
public:
    enum class Status { Start = 0, Complete = 1 };
    using Field = std::variant<int, float, std::string>;
    using Fields = std::map<std::string, Field>;

    static constexpr const char* FILE_NAME = "analytics.jsonl";
    static constexpr const char* ROTATED_FILE_NAME = "analytics.1.jsonl";
    static constexpr std::size_t ROTATE_BYTES = std::size_t{4} << 20;
    // The sink keeps the newest events only, so a long run cannot grow it without bound.
    static constexpr std::size_t SINK_LIMIT = 10000;

    static void Initialize();
    static bool IsInitialized();

    static void ProgressionEvent(Status status, const std::string& progression);
    static void DesignEvent(const std::string& eventName, const Fields& fields = {});

    static const char* StatusName(Status status);

    // The events recorded since the last ClearSink, oldest first, as a JSON array.
    static nlohmann::json Sink();
    static void ClearSink();

    static std::filesystem::path FilePath();
    static std::filesystem::path RotatedFilePath();
    // Lower rotation size (tests); 0 restores ROTATE_BYTES.
    static void SetRotateBytes(std::size_t bytes);

    // "2024-05-01T10:20:30.123Z"
    static std::string Timestamp(std::chrono::system_clock::time_point when);

    // Not initialised, empty sink, default rotation (tests).
    static void Reset();

private:
    static void Record(const nlohmann::ordered_json& event);
    static void Append(const std::string& line);

    static inline bool initialized = false;
    static inline std::deque<nlohmann::json> sink;
    static inline std::size_t rotateBytes = ROTATE_BYTES;
    static inline bool writeFailed = false;
};

}  // namespace engine
