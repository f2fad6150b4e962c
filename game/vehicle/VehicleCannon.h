#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace game {

class AudioData;
class VehicleBarrel;

// Fires bullets in clips: while firing it shoots every fireInterval seconds, and after the
// clip's last shot it reloads for reloadInterval seconds. The tank's aiming switches the
// firing on and off; Fire() also works on its own (a designer's button).
class VehicleCannon : public engine::Component {
public:
    static void RegisterType();

    // Launch speed of a bullet, units per second.
    float bulletSpeed = 10;
    int bulletPerClip = 3;
    // Seconds between two shots.
    float fireInterval = 0.5f;
    // Seconds of reloading after the last shot of a clip.
    float reloadInterval = 1.5f;
    // Where bullets and the muzzle flash appear, facing the way they fly.
    engine::Ref<engine::SceneObject> muzzle;
    engine::Ref<VehicleBarrel> barrel;
    const engine::Template* muzzleFlarePrefab = nullptr;
    // Carries Bullet, a rigid body and a collider.
    const engine::Template* bulletPrefab = nullptr;
    AudioData* audioFire = nullptr;

    bool IsFiring() const { return isFiring; }
    void SetIsFiring(bool value) { isFiring = value; }
    bool IsReloading() const { return isReloading; }
    // True starts a reload of reloadInterval; false ends it and refills the clip.
    void SetIsReloading(bool value);
    int CurBullet() const { return curBullet; }
    float FireTimer() const { return fireTimer; }
    float ReloadTimer() const { return reloadTimer; }
    // Shots fired so far.
    int ShotCount() const { return shotCount; }

    // One shot, without the interval and reload checks of the frame step; the clip's last
    // shot starts a reload.
    void Fire();

    void OnStart() override;
    void OnFrame() override;

private:
    bool isFiring = false;
    bool isReloading = false;
    int curBullet = 0;
    float fireTimer = 0;
    float reloadTimer = 0;
    int shotCount = 0;
    bool complained = false;
};

}  // namespace game
