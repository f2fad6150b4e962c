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
    bool built = false;  // every object made
    bool read = false;   // every component's fields read
};

struct State {
    std::string pendingPath;
    bool pending = false;
    std::unique_ptr<AsyncLoad> async;
    int budget = SceneManager::DEFAULT_ASYNC_BUDGET;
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

void Abandon(AsyncLoad& a) {
    if (a.builder)
        for (SceneObject* r : a.builder->SceneRoots()) delete r;
    a.builder.reset();
}

// One frame of an asynchronous load. The budget counts work inside roots (an object made,
// a component made, a component's fields read: each costs about the same), so a scene of
// one huge root loads as smoothly as one of many roots. It is a count, not a time, so the
// frame the scene switches in is the same on every run. Progress is 0.05 once the file is
// read, then the share of that work done, 1 when the scene has been switched in.
void StepAsync(State& s) {
    AsyncLoad& a = *s.async;
    if (!a.doc) {
        a.doc = Assets::ReadJson(a.op->Path());
        a.builder = std::make_unique<TreeBuilder>();
        if (!a.doc || !a.builder->BeginScene(*a.doc, Assets::FileOf(a.op->Path()))) {
            a.op->MarkFailed();
            Abandon(a);
            s.async.reset();
            return;
        }
        a.op->SetProgress(0.05f);
        return;
    }
    TreeBuilder& b = *a.builder;
    const size_t budget = static_cast<size_t>(s.budget);
    const size_t before = b.ObjectsBuilt() + b.ComponentsMade() + b.ComponentsRead();
    if (!a.built) a.built = b.Step(budget);
    size_t spent = b.ObjectsBuilt() + b.ComponentsMade() + b.ComponentsRead() - before;
    if (a.built && !a.read && spent < budget) {
        a.read = b.FinishStep(budget - spent);
        spent = b.ObjectsBuilt() + b.ComponentsMade() + b.ComponentsRead() - before;
    }
    // What is left is estimated from the objects known so far (instances and generators add
    // more as they expand) and the components per object met so far.
    const double objects = static_cast<double>(b.ObjectsBuilt());
    const double made = static_cast<double>(b.ComponentsMade());
    const double known = std::max(objects, static_cast<double>(b.ObjectsKnown()));
    const double perObject = objects > 0 ? made / objects : 0.0;
    const double done = objects + made + static_cast<double>(b.ComponentsRead());
    const double total = a.built ? objects + 2 * made : std::max(done, known * (1 + 2 * perObject));
    const float p = 0.05f + 0.9f * static_cast<float>(total > 0 ? done / total : 1.0);
    // The estimate can grow, so the figure is held from falling.
    a.op->SetProgress(std::min(0.95f, std::max(a.op->Progress(), p)));
    // Bringing the scene to life is a frame's work of its own.
    if (!a.read || spent > 0) return;
    SwitchTo(a.op->Path(), *a.doc, b.SceneRoots());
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
            Abandon(*s.async);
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
        Log::Warning("Scene \"", s.async->op->Path(), "\" is still loading; it is abandoned for \"", path,
                     "\"");
        Abandon(*s.async);
        s.async->op->MarkFailed();
        s.async.reset();
    }
    s.async = std::make_unique<AsyncLoad>();
    s.async->op = op;
    return op;
}

bool SceneManager::Load(const SceneRef& scene) {
    return Load(scene.path);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(const SceneRef& scene) {
    return LoadAsync(scene.path);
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
void SceneManager::SetAsyncBudget(int workPerFrame) {
    S().budget = std::max(1, workPerFrame);
}

}  // namespace engine
