#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The flat summary a run leaves behind (`--report FILE.json`): one JSON object of keys and
// plain values. The app puts in what every run has (scene, frames, seconds, a checksum of
// every scene object's pose); rooms and the game add their own keys by registering a
// contributor, which is asked at exit:
//   RunReport::AddContributor("game", [](RunReport& r) { r.Set("money", money); });
// Keys are written sorted, so two reports of the same run compare equal as text.
class RunReport {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;
    using Contributor = std::function<void(RunReport&)>;

    void Set(const std::string& key, Value value) { values_[key] = std::move(value); }
    void Set(const std::string& key, int value) { values_[key] = static_cast<std::int64_t>(value); }
    void Set(const std::string& key, const char* value) { values_[key] = std::string(value); }
    const std::map<std::string, Value>& Values() const { return values_; }
    // The JSON text: {"frames": 240, "scene": "scenes/showcase", ...}. A value that is not
    // finite is written as null (JSON has no NaN).
    std::string ToJson() const;
    // Writes ToJson() to `file`; false with the reason otherwise.
    bool WriteTo(const std::filesystem::path& file, std::string& problem) const;

    // Contributors run in the order they were added; a name added again replaces the old one.
    static void AddContributor(const std::string& name, Contributor contributor);
    static void ClearContributors();
    // A report filled by every contributor.
    static RunReport Collect();

private:
    std::map<std::string, Value> values_;
    static inline std::vector<std::pair<std::string, Contributor>> contributors_;
};

}  // namespace engine
