#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/SceneRef.h"

namespace engine {

class Scene;
class SceneObject;

// A scene being loaded over several frames.
class AsyncOperation {
public:
    // 0..1: reaches 1 when the scene has been switched in.
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    // Done without a switch: the scene could not be read (the error was logged).
    bool Failed() const { return failed_; }
    const std::string& Path() const { return path_; }

    // Used by the loader.
    explicit AsyncOperation(std::string path) : path_(std::move(path)) {}
    void SetProgress(float p) { progress_ = p; }
    void MarkDone() {
        progress_ = 1;
        done_ = true;
    }
    void MarkFailed() {
        MarkDone();
        failed_ = true;
    }

private:
    std::string path_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

// Scene switching by content path ("scenes/map_1" is content/scenes/map_1.json). A switch
// happens at the end of the frame that asked for it; objects in the survivor scene live on.
class SceneManager {
public:
    // Plugs scene switching into the end of the frame (the scene room's registration).
    static void RegisterSystems();
    // Switches after the current frame. False (error logged) when the file does not exist.
    static bool Load(const std::string& path);
    // Loads over several frames (Progress() grows), then switches.
    static std::shared_ptr<AsyncOperation> LoadAsync(const std::string& path);
    static bool Load(const SceneRef& scene);
    static std::shared_ptr<AsyncOperation> LoadAsync(const SceneRef& scene);
    // Loads a scene right now (start-up and tests). False when it had problems.
    static bool LoadNow(const std::string& path);

    static Scene& ActiveScene();
    static const std::string& ActiveSceneName();
    static const std::string& ActiveScenePath();
    // Moves a root object into the survivor scene, which outlives every switch.
    static void MarkSurvivor(SceneObject* object);
    // The work an async load does per frame: objects and components made, components whose
    // fields are read (a count, so a load takes the same frames on every run). Bringing the
    // finished scene to life takes a frame of its own.
    static void SetAsyncBudget(int workPerFrame);
    // About 1.5 ms a frame on a desktop; a map of 20,000 fragments loads in some 15 frames
    // (BM_LoadAsyncFragments).
    static constexpr int DEFAULT_ASYNC_BUDGET = 10000;
};

}  // namespace engine
