/*
 * Keeps one process-wide map from kind name to generator function. Registering a kind again
 * replaces its function.
 */
#include "engine/content/Generators.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, ContentGenerators::Fn>& Table() {
    static std::map<std::string, ContentGenerators::Fn> table;
    return table;
}
}  // namespace

void ContentGenerators::Register(const std::string& kind, Fn fn) {
    Table()[kind] = std::move(fn);
}

const ContentGenerators::Fn* ContentGenerators::Find(const std::string& kind) {
    auto it = Table().find(kind);
    // Map nodes do not move, so the pointer survives later registrations of other kinds.
    return it == Table().end() ? nullptr : &it->second;
}

}  // namespace engine
