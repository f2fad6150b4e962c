/*
 * Loads and builds the content under the content root and returns how many errors Assets counted
 * meanwhile. The count is reset first and the project settings are read next, because layer names
 * in templates and scenes are looked up in them. Templates and scenes are built into trees that
 * are never attached to a runtime and are deleted at once: field and reference errors only show
 * while building.
 */
#include "engine/content/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// A function-local static, so a registration made during static initialization elsewhere still
// finds a constructed list.
std::vector<std::function<void()>>& Checks() {
    static std::vector<std::function<void()>> checks;
    return checks;
}

std::vector<std::string> ContentPathsUnder(const std::string& folder) {
    std::vector<std::string> out;
    fs::path root = fs::path(Assets::ContentRoot());
    fs::path dir = root / folder;
    std::error_code ec;
    // A missing folder means there is nothing to check, so it gives an empty list and no error.
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), root, ec);
        // Gives the form the loaders take: <root>/data/a/b.json becomes "data/a/b", with '/' on
        // each platform.
        std::string p = rel.replace_extension().generic_string();
        out.push_back(p);
    }
    // Directory order is unspecified; sorting keeps the error lines in the same order from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

void RegisterContentCheck(std::function<void()> check) {
    Checks().push_back(std::move(check));
}

int CheckAllContent() {
    Assets::ResetErrorCount();
    ProjectLoader::Load();
    for (const auto& check : Checks()) check();
    for (const auto& p : ContentPathsUnder("data")) Assets::LoadAsset(p);
    for (const char* folder : {"templates", "resources"}) {
        for (const auto& p : ContentPathsUnder(folder)) {
            const Template* t = Assets::LoadTemplate(p);
            if (!t) continue;
            TreeBuilder b;
            SceneObject* root = b.BuildTree(t->Root(), t->File());
            // Reads the component fields through pointers into the tree, so it has to come before
            // the delete.
            b.Finish();
            delete root;
        }
    }
    for (const auto& p : ContentPathsUnder("scenes")) {
        const nlohmann::json* doc = Assets::ReadJson(p);
        if (!doc) continue;
        TreeBuilder b;
        auto roots = b.BuildScene(*doc, Assets::FileOf(p));
        b.Finish();
        for (SceneObject* r : roots) delete r;
    }
    int errors = Assets::ErrorCount();
    if (errors == 0) {
        Log::Info("content check: no problems in ", Assets::ContentRoot());
    } else {
        Log::Error("content check: ", errors, " problem(s) in ", Assets::ContentRoot());
    }
    return errors;
}

}  // namespace engine
