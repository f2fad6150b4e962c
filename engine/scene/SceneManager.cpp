#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/content/Assets.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
struct AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    const nlohmann::json* doc = nullptr;
    std::unique_ptr<TreeBuilder> builder;
    size_t scope = 0;
    size_t next = 0;
    std::vector<SceneObject*> roots;
};

struct State {
    std::string pendingPath;
    bool pending = false;
    std::unique_ptr<AsyncLoad> async;
    int budget = 200;
};
State& S() {
    static State s;
    return s;
}

std::string NameOf(const std::string& path, const nlohmann::json& doc) {
    if (doc.is_object() && doc.contains("name") && doc["name"].is_string())
        return doc["name"].get<std::string>();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

size_t CountNodes(const nlohmann::json& node) {
    size_t n = 1;
    if (node.is_object() && node.contains("children") && node["children"].is_array())
        for (auto& c : node["children"]) n += CountNodes(c);
    return n;
}

// Replaces the active scene by the built roots, bringing them to life in file order.
void SwitchTo(const std::string& path, const nlohmann::json& doc, const std::vector<SceneObject*>& roots) {
    Runtime& rt = Runtime::Current();
    Scene& scene = rt.ReplaceActiveScene(NameOf(path, doc), path);
    for (SceneObject* r : roots) rt.Attach(r, nullptr, &scene);
}

bool LoadAndSwitch(const std::string& path) {
    const nlohmann::json* doc = Assets::ReadJson(path);
    if (!doc) return false;
    TreeBuilder builder;
    std::vector<SceneObject*> roots = builder.BuildScene(*doc, Assets::FileOf(path));
    bool ok = builder.Finish();
    SwitchTo(path, *doc, roots);
    return ok;
}

void StepAsync(State& s) {
    AsyncLoad& a = *s.async;
    if (!a.doc) {
        a.doc = Assets::ReadJson(a.op->Path());
        if (!a.doc || !a.doc->is_object() || !(*a.doc).contains("objects") ||
            !(*a.doc)["objects"].is_array()) {
            if (a.doc) Log::Error(Assets::FileOf(a.op->Path()), ": /: expected a scene {\"objects\": [...]}");
            a.op->MarkFailed();
            s.async.reset();
            return;
        }
        a.builder = std::make_unique<TreeBuilder>();
        a.scope = a.builder->BeginScene(Assets::FileOf(a.op->Path()));
        a.op->SetProgress(0.05f);
        return;
    }
    const auto& objects = (*a.doc)["objects"];
    size_t built = 0;
    while (a.next < objects.size() && built < static_cast<size_t>(s.budget)) {
        built += CountNodes(objects[a.next]);
        if (SceneObject* r = a.builder->BuildSceneRoot(a.scope, objects[a.next], a.next))
            a.roots.push_back(r);
        a.next++;
    }
    if (a.next < objects.size()) {
        a.op->SetProgress(0.05f + 0.85f * static_cast<float>(a.next) / static_cast<float>(objects.size()));
        return;
    }
    a.builder->Finish();
    SwitchTo(a.op->Path(), *a.doc, a.roots);
    a.op->MarkDone();
    s.async.reset();
}

}  // namespace

void SceneManager::RegisterSystems() {
    Runtime::RegisterSystem(Runtime::Phase::EndOfFrame, 0, "scenes", [](Runtime&) {
        State& s = S();
        if (s.pending) {
            s.pending = false;
            std::string path = std::move(s.pendingPath);
            LoadAndSwitch(path);
        } else if (s.async) {
            StepAsync(s);
        }
    });
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "scenes", [](Runtime&) {
        State& s = S();
        s.pending = false;
        if (s.async) {
            for (SceneObject* r : s.async->roots) delete r;
            s.async->builder.reset();
            s.async.reset();
        }
    });
}

bool SceneManager::Load(const std::string& path) {
    if (Assets::FileOf(path).empty() || !Assets::ReadJson(path)) {
        Log::Error("Scene \"", path, "\" cannot be loaded");
        return false;
    }
    State& s = S();
    s.pending = true;
    s.pendingPath = path;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(const std::string& path) {
    State& s = S();
    auto op = std::make_shared<AsyncOperation>(path);
    if (s.async) {
        Log::Warning("Scene \"", s.async->op->Path(), "\" is still loading; \"", path, "\" waits for it");
        for (SceneObject* r : s.async->roots) delete r;
        s.async.reset();
    }
    s.async = std::make_unique<AsyncLoad>();
    s.async->op = op;
    return op;
}

bool SceneManager::LoadNow(const std::string& path) {
    return LoadAndSwitch(path);
}

Scene& SceneManager::ActiveScene() {
    return Runtime::Current().ActiveScene();
}
const std::string& SceneManager::ActiveSceneName() {
    return Runtime::Current().ActiveScene().Name();
}
const std::string& SceneManager::ActiveScenePath() {
    return Runtime::Current().ActiveScene().Path();
}
void SceneManager::MarkSurvivor(SceneObject* object) {
    Runtime::Current().MarkSurvivor(object);
}
void SceneManager::SetAsyncBudget(int objectsPerFrame) {
    S().budget = std::max(1, objectsPerFrame);
}

}  // namespace engine
