/*
 * Scatters a random number of debris pieces once, when the object starts, and registers the
 * settings that control it.
 */
#include "game/fx/FXDebrisExplosion.h"

#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/core/GameManager.h"
#include "game/util/VectorUtils.h"

namespace game {

void FXDebrisExplosion::OnStart() {
    const int n = VectorUtils::Random(debrisCount);
    // Comes before the template check, so a draw of no pieces logs no error even with an empty
    // list.
    if (n <= 0) return;
    if (debrisPrefabs.empty()) {
        engine::Log::Error("FXDebrisExplosion on \"", Owner().name,
                           "\" has pieces to throw but no templates");
        return;
    }
    GameManager* game = GameManager::instance.Get();
    // Without a game manager the parent passed to Spawn is null.
    engine::Transform* area = game ? game->DebrisArea() : nullptr;
    const engine::Vec3 at = GetTransform().Position();
    for (int i = 0; i < n; ++i) {
        // Relies on the integer Range leaving out its upper bound: three templates must give 0 to
        // 2.
        const int pick = engine::Random::Range(0, static_cast<int>(debrisPrefabs.size()));
        engine::SceneObject* piece = engine::Spawn(debrisPrefabs[pick], area);
        // A failed spawn costs one piece, not the rest of the burst.
        if (!piece) continue;
        engine::Transform& t = piece->transform;
        t.SetPosition(at);
        // Three independent draws: pieces are generally not cubes.
        const float a = VectorUtils::Random(sizeRange);
        const float b = VectorUtils::Random(sizeRange);
        const float c = VectorUtils::Random(sizeRange);
        t.SetLocalScale(engine::Vec3(a, b, c));
        // Separate statements fix the order of the draws. As constructor arguments they could be
        // evaluated in any order, and the same random sequence could turn a piece differently.
        const float x = engine::Random::Range(0.0f, 360.0f);
        const float y = engine::Random::Range(0.0f, 360.0f);
        const float z = engine::Random::Range(0.0f, 360.0f);
        t.SetLocalEulerAngles(engine::Vec3(x, y, z));
    }
}

RUBBLE_TYPE(FXDebrisExplosion, "FXDebrisExplosion", engine::Component) {
    type.Field("debrisCount", &FXDebrisExplosion::debrisCount);
    type.Field("sizeRange", &FXDebrisExplosion::sizeRange);
    type.Field("debrisPrefabs", &FXDebrisExplosion::debrisPrefabs);
}

}  // namespace game
