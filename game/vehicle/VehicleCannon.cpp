/*
 * Runs two countdowns, one between shots and one for reloading, and spawns a bullet whenever the
 * first runs out while firing is on. OnFrame decides when to shoot, and Fire does the shot itself
 * and uses up the clip. The last bullet makes Fire start a reload through SetIsReloading, which
 * OnFrame later ends, refilling the clip.
 */
#include "game/vehicle/VehicleCannon.h"

#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/core/GameManager.h"
#include "game/vehicle/VehicleBarrel.h"

namespace game {

namespace {

engine::Transform* FxArea() {
    GameManager* game = GameManager::instance.Get();
    return game ? game->FxArea() : nullptr;
}

}  // namespace

void VehicleCannon::OnStart() {
    curBullet = bulletPerClip;
}

void VehicleCannon::SetIsReloading(bool value) {
    isReloading = value;
    if (value)
        reloadTimer = reloadInterval;
    else
        curBullet = bulletPerClip;
}

// With the default values a held trigger shoots at about 0, 0.5 and 1.0 s, reloads until 2.5 s and
// shoots again at about 3.0 s, since the interval set by the third shot is still to run.
void VehicleCannon::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    if (isReloading) {
        reloadTimer -= dt;
        if (reloadTimer > 0) return;
        SetIsReloading(false);
    }
    if (!isFiring) return;
    // The timer runs only while firing and not reloading: after a pause or a reload the rest of
    // the interval still has to pass.
    fireTimer -= dt;
    if (fireTimer <= 0) {
        Fire();
        // Restarting from the full interval allows at most one shot per frame, however long the
        // frame was.
        fireTimer = fireInterval;
    }
}

void VehicleCannon::Fire() {
    --curBullet;
    // A direct call during a reload takes the count below 0 and starts the reload time over again.
    if (curBullet <= 0) SetIsReloading(true);
    ++shotCount;

    engine::SceneObject* from = muzzle.Get();
    // The shot has already been counted at this point, and the recoil and sound below still follow
    // when no bullet can be spawned. The flag limits this error to one per cannon.
    if (!from || !bulletPrefab) {
        if (!complained)
            engine::Log::Error("VehicleCannon on \"", Owner().name,
                               "\" needs a muzzle and a bullet template");
        complained = true;
    } else {
        const engine::Vec3 position = from->transform.Position();
        const engine::Quat rotation = from->transform.Rotation();
        if (engine::SceneObject* bullet = engine::Spawn(bulletPrefab, position, rotation, FxArea())) {
            // The bullet gets its speed once, along its own forward axis, which is why the
            // muzzle's rotation sets the line of flight.
            if (auto* body = bullet->GetComponent<engine::RigidBody>())
                body->SetVelocity(bullet->transform.Forward() * bulletSpeed);
            else
                engine::Log::Error("Bullet template \"", bullet->name, "\" has no rigid body: it cannot fly");
        }
        if (muzzleFlarePrefab) engine::Spawn(muzzleFlarePrefab, position, rotation, FxArea());
    }
    if (VehicleBarrel* kick = barrel.Get()) kick->Recoil();
    // Without a muzzle the sound comes from the cannon's own position.
    if (audioFire) audioFire->Play(from ? from->transform.Position() : GetTransform().Position());
}

RUBBLE_TYPE(VehicleCannon, "VehicleCannon", engine::Component) {
    type.Field("bulletSpeed", &VehicleCannon::bulletSpeed);
    type.Field("bulletPerClip", &VehicleCannon::bulletPerClip);
    type.Field("fireInterval", &VehicleCannon::fireInterval);
    type.Field("reloadInterval", &VehicleCannon::reloadInterval);
    type.Field("muzzle", &VehicleCannon::muzzle);
    type.Field("barrel", &VehicleCannon::barrel);
    type.Field("muzzleFlarePrefab", &VehicleCannon::muzzleFlarePrefab);
    type.Field("bulletPrefab", &VehicleCannon::bulletPrefab);
    type.Field("audioFire", &VehicleCannon::audioFire);
    type.Method("Fire", &VehicleCannon::Fire);
    type.Method("SetIsFiring", &VehicleCannon::SetIsFiring);
}

}  // namespace game
