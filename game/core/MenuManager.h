#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AsyncOperation;
}

namespace game {

// The menu scene's start-up: brings up the social platform and analytics, loads the save
// data, then loads the map last played in the background while the loading label counts up.
class MenuManager : public engine::Component {
public:
    static void RegisterType();
    // Between the services starting and the map starting to load.
    static constexpr float LOAD_DELAY = 0.5f;

    void OnCreate() override;
    void OnStart() override;

    // The social platform finished initialising (successfully or not).
    static void InitCallback();
    // The social platform covers (false) or uncovers (true) the game: time stands still while
    // it is covered.
    static void OnHide(bool isGameShown);

    // The load under way (null before it starts).
    const std::shared_ptr<engine::AsyncOperation>& Loading() const { return loading; }

private:
    engine::Routine LoadRoutine();

    std::shared_ptr<engine::AsyncOperation> loading;
};

}  // namespace game
