#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

class BaseScreenZone;
class GameManager;
class MapData;
class UIPage;
class UIUpgradeItem;
class Vehicle;
class VehicleData;

// Plays the game by itself, as a player does: it steers through the same joystick and taps
// the screens' widgets with the pointer, never calling into the game. It drives to the
// nearest intact fragment that counts towards the level progress and crushes it, picks up
// what lies close by, takes a full cart to the sell zone and waits there for the coins. At the
// base it drives into the upgrade zone and buys what it can afford, into the shop to buy and
// equip the next machine once it can pay for it, and, once the area is cleared, taps the
// continue button. A run that starts on another map than the one the save continues on, or on
// a map cleared before, picks the map on the map screen. When the vehicle makes no headway
// (the field's edge, a fragment out of reach) it backs off and tries another target.
//
// It lives on a survivor object, so it outlasts map changes.
class AutoPlayer : public engine::Component {
public:
    static void RegisterType();
    static inline engine::Ref<AutoPlayer> instance;

    enum class State {
        Wait = 0,
        Crush = 1,
        ToSell = 2,
        Sell = 3,
        BackOff = 4,
        Leave = 5,
        ToZone = 6,
        Screen = 7
    };
    // The base zones whose screens it uses.
    enum class Zone { None = 0, Upgrade = 1, Shop = 2, Map = 3 };

    // How often the target is chosen again, seconds.
    float retargetTime = 0.4f;
    // No more than stuckDistance covered in stuckTime seconds while driving is being stuck.
    float stuckTime = 2.0f;
    float stuckDistance = 1.0f;
    float backOffTime = 1.5f;
    // A target still standing this long after the vehicle reached it is out of reach, and so
    // is one the vehicle has come no closer to for closeTime seconds.
    float reachTime = 2.5f;
    float closeTime = 4;
    // Seconds a target that could not be reached is left alone.
    float skipTime = 30;
    // Lying resources this close are fetched while the cart has room; coins and diamonds from
    // further away. Crushing comes first: the progress counts fragments, not resources.
    float pickupRadius = 4;
    float itemRadius = 12;
    // At the sell zone: rest at least this long once the cart is empty (the last coins), at
    // most sellWaitMax in all.
    float sellSettle = 1.0f;
    float sellWaitMax = 12;
    // After a wait at the sell zone that ran out with the cart still loaded, this long before
    // the cart is taken there again.
    float sellRetryTime = 10;
    // Seconds between the continue button coming in and the tap on it.
    float continueDelay = 2;
    // Seconds between two taps on a screen, so it can answer and its pieces settle.
    float tapInterval = 0.4f;
    // Longest drive to a zone and wait for its screen before giving up on it for a while.
    float zoneTimeout = 25;
    // A line on stdout per simulated second.
    bool printProgress = true;

    State CurrentState() const { return state; }
    static const char* StateName(State s);
    static const char* ZoneName(Zone z);
    Zone CurrentZone() const { return zone; }
    int SellVisits() const { return sellVisits; }
    int StuckCount() const { return stuckCount; }
    // Taps it made on the screens' widgets.
    int Taps() const { return taps; }
    // Visits to a screen that opened (upgrade, shop, map).
    int ScreenVisits() const { return screenVisits; }
    // Taps on the continue button.
    int Continues() const { return continues; }
    // Where it is heading now (valid while a target is set).
    bool HasTarget() const { return hasTarget; }
    engine::Vec3 Target() const { return targetPos; }
    // The direction it holds the joystick at.
    engine::Vec2 Stick() const { return stick; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    struct Skipped {
        engine::Ref<engine::SceneObject> object;
        double until;
    };

    void BeginLevel(GameManager* game);
    // After selling, or at a level's start: what the base has to offer next.
    void AtBase(GameManager* game);
    void GoTo(Zone z);
    // On the last map the way on leads back to the first: the run stays.
    bool LastMap(GameManager* game) const;
    BaseScreenZone* ZoneOf(Zone z) const;
    UIPage* PageOf(Zone z) const;
    void DriveToZone(float dt);
    void UseScreen(float dt);
    bool UseUpgrades();
    bool UseShop();
    bool UseMap();
    // The next upgrade worth buying now, or null.
    UIUpgradeItem* WantedUpgrade(GameManager* game) const;
    // The machine after the equipped one to buy or equip now, or null.
    VehicleData* WantedVehicle(GameManager* game) const;
    // The map a start elsewhere should go to, or null.
    MapData* WantedMap(GameManager* game) const;
    // Presses the pointer on the widget when a tap there would reach it; false otherwise.
    bool Tap(const engine::Component* widget);
    void CloseScreen(UIPage* page);
    void Steer(const engine::Vec2& direction);
    void DriveTo(const engine::Vec3& point, float arriveRadius);
    bool PickTarget(GameManager* game, game::Vehicle* vehicle);
    bool PickPickup(GameManager* game, const engine::Vec3& from);
    bool PickFragment(GameManager* game, game::Vehicle* vehicle);
    void CheckStuck(float dt);
    void Skip(engine::SceneObject* object);
    bool IsSkipped(const engine::SceneObject* object) const;
    float ReachHeight(game::Vehicle* vehicle) const;
    void Print(GameManager* game);
    void Enter(State next);

    engine::Ref<GameManager> level;
    engine::Ref<game::Vehicle> vehicle;
    State state = State::Wait;
    State resumeState = State::Crush;
    float stateTime = 0;
    double sellBlockedUntil = 0;
    float retargetTimer = 0;
    bool hasTarget = false;
    engine::Vec3 targetPos{0};
    engine::Ref<engine::SceneObject> targetObject;
    bool targetIsFragment = false;
    float nearTargetTime = 0;
    // The closest the vehicle has come to the present target, and since when it has not come
    // closer (circling a target it cannot turn into).
    float closest = 0;
    float closingTime = 0;
    engine::Vec3 stuckFrom{0};
    float stuckTimer = 0;
    engine::Vec2 backOffDir{0};
    bool backOffLeft = false;
    engine::Vec2 stick{0};
    bool stickSent = false;
    std::vector<Skipped> skipped;
    bool mapChosen = false;
    bool continued = false;
    Zone zone = Zone::None;
    // The map to pick on the map screen.
    MapData* mapWanted = nullptr;
    double zoneBlockedUntil = 0;
    float tapTimer = 0;
    int screenActions = 0;
    bool pointerHeld = false;
    engine::Vec2 pointerAt{0};
    int sellVisits = 0;
    int stuckCount = 0;
    int taps = 0;
    int screenVisits = 0;
    int continues = 0;
    double nextPrint = 1;
};

}  // namespace game
