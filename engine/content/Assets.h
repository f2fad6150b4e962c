#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/DataAsset.h"

namespace engine {

class TypeInfo;

// The asset database: content JSON files by content path ("data/vehicles/roller" is
// content/data/vehicles/roller.json). Data assets and templates are loaded once per process
// and shared; every load problem is logged with the file and the JSON path.
class Assets {
public:
    static void SetContentRoot(std::string dir);
    static const std::string& ContentRoot();
    // The file of a content path; empty when the path would leave the content folder.
    static std::string FileOf(const std::string& contentPath);

    // Parses a content file (cached for the process). Null on error (logged).
    static const nlohmann::json* ReadJson(const std::string& contentPath);
    // Parses content text (comments allowed). Null, with what and where in `error`, on any
    // fault: bad syntax, a number too large for a double, nesting deeper than MAX_JSON_DEPTH.
    static std::unique_ptr<nlohmann::json> Parse(const std::string& text, std::string& error);
    // Far deeper than content needs (a scene object level is two: the node and its children
    // list), and shallow enough that code recursing over a document cannot exhaust the stack.
    static constexpr int MAX_JSON_DEPTH = 1024;
    // Takes `text` as the content of `contentPath`, parsed as a file of it would be (comments
    // allowed, errors logged with their position), in place of any cached one: tools and
    // fuzzing feed documents that are not files. Null when it is not valid JSON.
    static const nlohmann::json* AddJsonText(const std::string& contentPath, const std::string& text);
    // Forgets one path's cached document, asset and template (the others stay).
    static void Forget(const std::string& contentPath);

    // A data asset, loaded on first use. `expected` (optional) checks its type.
    static DataAsset* LoadAsset(const std::string& contentPath, const TypeInfo* expected = nullptr);
    template <class T>
    static T* Load(const std::string& contentPath);
    static const Template* LoadTemplate(const std::string& contentPath);
    // Registers an asset made in code under a path (tests, generated content).
    static void AddAsset(const std::string& contentPath, std::unique_ptr<DataAsset> asset);
    // Every loaded data asset of a type, in load order.
    static std::vector<DataAsset*> Loaded();

    // Errors reported by content loading since the last reset (for --check-content).
    static int ErrorCount();
    static void CountError();
    static void ResetErrorCount();
    // Forgets every cached file and asset (tests switch content roots).
    static void Clear();
};

}  // namespace engine

#include "engine/reflect/TypeRegistry.h"

namespace engine {
template <class T>
T* Assets::Load(const std::string& contentPath) {
    return dynamic_cast<T*>(LoadAsset(contentPath, TypeRegistry::Find(typeid(T))));
}
}  // namespace engine
