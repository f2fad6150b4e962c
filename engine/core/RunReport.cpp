/*
 * Gathers keys and values from registered contributors and turns them into JSON text or a file.
 * Collect starts from an empty report and lets the contributors fill it, ToJson formats the values
 * of that one report, and WriteTo saves the text. The contributor list is static, so it outlives
 * any report until ClearContributors empties it.
 */
#include "engine/core/RunReport.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

std::string RunReport::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : values_) {
        const std::string& key = entry.first;
        std::visit(
            [&out, &key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, double>)
                    out[key] = std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
                else
                    out[key] = v;
            },
            entry.second);
    }
    // Replacement keeps a report written even when a contributor put in text that is not UTF-8.
    return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool RunReport::WriteTo(const std::filesystem::path& file, std::string& problem) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string text = ToJson();
    out << text;
    // Closing flushes the buffer, so a write that fails late, as on a full disk, shows in the
    // state tested next.
    out.close();
    if (!out) {
        problem = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

void RunReport::AddContributor(const std::string& name, Contributor contributor) {
    for (auto& entry : contributors_) {
        if (entry.first == name) {
            // Replacing in place keeps the name's original position in the running order.
            entry.second = std::move(contributor);
            return;
        }
    }
    contributors_.emplace_back(name, std::move(contributor));
}

void RunReport::ClearContributors() {
    contributors_.clear();
}

RunReport RunReport::Collect() {
    RunReport report;
    for (const auto& entry : contributors_)
        if (entry.second) entry.second(report);
    return report;
}

}  // namespace engine
