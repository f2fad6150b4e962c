/*
 * Plays the game on its own by steering the vehicle and tapping buttons through the input layer,
 * so the rest of the game sees what a player's stick and finger would produce. OnFrame runs a
 * state machine: Crush picks targets and drives at them, ToSell and Sell empty the cart, ToZone
 * and Screen buy or choose at the base, and Leave taps the way on. The Pick methods set the shared
 * target, DriveTo turns it into a stick direction, and CheckStuck interrupts with BackOff when the
 * vehicle makes no headway. BeginLevel must reset the per-level state before the machine runs, and
 * Enter must be used for state changes that need fresh timers.
 */
#include "game/core/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/base/Base.h"
#include "game/base/BaseMap.h"
#include "game/base/BaseSell.h"
#include "game/base/BaseShop.h"
#include "game/base/BaseUpgrade.h"
#include "game/base/Item.h"
#include "game/core/BuildingData.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/MapCategory.h"
#include "game/core/MapData.h"
#include "game/core/PlayerData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/tween/TweenPosition.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIMap.h"
#include "game/ui/UIMapItem.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIUpgrade.h"
#include "game/ui/UIUpgradeItem.h"
#include "game/ui/UIVehicle.h"
#include "game/ui/UIVehicleItem.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/PlayerInput.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/vehicle/VehicleUpgradablePart.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"
#include "game/world/Resource.h"

namespace game {

namespace {

constexpr float DEG2RAD = 0.017453292f;
// Below this the joystick would count as resting in a screen zone, or not steer at all.
constexpr float MIN_STICK = 0.3f;
// A target closer than this and further round than this (radians) is taken with a run-up.
constexpr float RUN_UP_DISTANCE = 3.5f;
constexpr float RUN_UP_ANGLE = 50 * 0.017453292f;
// How high above the vehicle a lying piece can still be picked up.
constexpr float PICKUP_HEIGHT = 2.5f;

// Drops the height, so distances and angles are measured on the ground; the world z becomes the y
// of the result.
engine::Vec2 Flat(const engine::Vec3& v) {
    return {v.x, v.z};
}

// Unsigned angle between two directions, from 0 to pi. The clamp keeps rounding from pushing the
// cosine past 1, where acos returns NaN. A vector of almost no length has no direction and counts
// as aligned.
float Angle(const engine::Vec2& a, const engine::Vec2& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-5f || lb < 1e-5f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

// Turns x towards y: (1, 0) rotated by a quarter turn becomes (0, 1).
engine::Vec2 Rotate(const engine::Vec2& v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

BaseSell* SellZone() {
    Base* base = Base::instance.Get();
    return base ? base->sellArea.Get() : nullptr;
}

// Buildings without data or below level 1 are passed over when PickFragment looks for something to
// crush.
bool Counts(const Building& b) {
    return b.BuildingData() && b.BuildingData()->level >= 1;
}

// Within this of a zone's parking spot the vehicle rests there.
constexpr float ZONE_ARRIVE = 1.2f;
// At most so many taps on one visit to a screen.
constexpr int MAX_SCREEN_ACTIONS = 40;

bool Shown(const engine::Component* c) {
    return c && c->Owner().ActiveInHierarchy();
}

// Whether `object` is `widget`'s object or lies under it.
bool Under(const engine::SceneObject* object, const engine::SceneObject& widget) {
    // The walk starts at the object itself and climbs to the root, so a hit on a label inside a
    // button counts as a hit on the button. A null object, as when a raycast hits nothing, gives
    // false.
    for (const engine::SceneObject* o = object; o;
         o = o->transform.Parent() ? &o->transform.Parent()->Owner() : nullptr)
        if (o == &widget) return true;
    return false;
}

// Where the vehicle's damaging part is: that is what has to reach a fragment.
engine::Vec3 ToolPosition(game::Vehicle* vehicle) {
    // Without such a part the vehicle's own position stands in for it.
    if (VehicleUpgradablePart* part = vehicle->efficiencySource.Get()) return part->GetTransform().Position();
    return vehicle->GetTransform().Position();
}

}  // namespace

const char* AutoPlayer::StateName(State s) {
    switch (s) {
        case State::Wait:
            return "wait";
        case State::Crush:
            return "crush";
        case State::ToSell:
            return "to-sell";
        case State::Sell:
            return "sell";
        case State::BackOff:
            return "back-off";
        case State::Leave:
            return "leave";
        case State::ToZone:
            return "to-zone";
        case State::Screen:
            return "screen";
    }
    return "?";
}

const char* AutoPlayer::ZoneName(Zone z) {
    switch (z) {
        case Zone::None:
            return "none";
        case Zone::Upgrade:
            return "upgrade";
        case Zone::Shop:
            return "shop";
        case Zone::Map:
            return "map";
    }
    return "?";
}

void AutoPlayer::OnCreate() {
    instance = this;
}

// Lets go of the stick and of a press still waiting for its release. OnFrame normally sends that
// release, so without this a tap made just before disabling would stay held down.
void AutoPlayer::OnDisable() {
    Steer(engine::Vec2(0));
    if (pointerHeld) engine::Input::PointerUp(pointerAt);
    pointerHeld = false;
}

// Restarts the timers that belong to a state and measures being stuck from the present position.
// Entering the current state again restarts them too. The target, its `closest` and `closingTime`,
// the zone and the stick are left as they are, so callers clear those themselves where needed.
void AutoPlayer::Enter(State next) {
    state = next;
    stateTime = 0;
    stuckTimer = 0;
    nearTargetTime = 0;
    if (game::Vehicle* v = vehicle.Get()) stuckFrom = v->GetTransform().Position();
}

// The comparison has to come before `stick` is overwritten. `stickSent` is false at the start of a
// level, which forces the first direction out even if it equals the old one.
void AutoPlayer::Steer(const engine::Vec2& direction) {
    const bool changed = direction != stick || !stickSent;
    stick = direction;
    stickSent = true;
    // The scene's joystick reads the gamepad stick every frame and reports like a drag would.
    const PlayerInput* input = PlayerInput::instance.Get();
    // With a joystick in the scene the value is handed over on each call, changed or not; without
    // one the direction is published directly, and then only when it changes.
    if (input && input->joystick) {
        engine::Input::SetGamepadLeftStick(direction);
        return;
    }
    if (changed) PlayerInput::Publish(direction);
}

// Runs when OnFrame meets a game manager other than the remembered one. Skips, blocks and targets
// refer to the old level and are dropped here, while `mapChosen` is kept on purpose.
void AutoPlayer::BeginLevel(GameManager* game) {
    level = game;
    vehicle = game->Vehicle();
    skipped.clear();
    hasTarget = false;
    targetObject = nullptr;
    continued = false;
    stickSent = false;
    sellBlockedUntil = 0;
    zoneBlockedUntil = 0;
    zone = Zone::None;
    mapWanted = nullptr;
    // Crush is the fallback: GoTo and AtBase leave the state alone when they find nothing to do,
    // so it has to be set before them.
    Enter(State::Crush);
    // Go on where the save left off, or past a map cleared before: the player would pick that
    // map at the base.
    if (!mapChosen) {
        // Set before the search, so the choice of a map is attempted once and later levels go
        // straight to AtBase, whatever came of it.
        mapChosen = true;
        if ((mapWanted = WantedMap(game))) {
            GoTo(Zone::Map);
            return;
        }
    }
    AtBase(game);
}

// The map named in the save comes first, then the next level if the player already owns it. Null
// means staying on the current map, which is also the answer when the save or the map list is
// absent.
MapData* AutoPlayer::WantedMap(GameManager* game) const {
    PlayerData* save = DataManager::PlayerData();
    MapCategory* maps = DataManager::MapCategory();
    if (!save || !maps) return nullptr;
    MapData* current = maps->Current();
    MapData* saved = maps->Item(save->levelName);
    if (saved && saved != current && save->HasMap(saved)) return saved;
    // The last map opens the first again, so it is played.
    MapData* next = game->NextLevel();
    if (next && next != current && next != maps->First() && save->HasMap(next)) return next;
    return nullptr;
}

// One step per frame. The order matters: a new level is set up first, then the vehicle reference
// is refreshed, then a pending tap is released, and only then may the current state act and tap
// again.
void AutoPlayer::OnFrame() {
    GameManager* game = GameManager::instance.Get();
    if (!game) {
        // Set directly rather than through Enter, so the timers are not restarted.
        state = State::Wait;
        return;
    }
    if (game != level.Get()) BeginLevel(game);
    game::Vehicle* v = game->Vehicle();
    // Helpers such as DriveTo and CheckStuck read this member, so a vehicle exchanged during the
    // level has to be taken over before they run.
    if (v != vehicle.Get()) vehicle = v;
    if (!v) return;
    const float dt = engine::Time::DeltaTime();
    stateTime += dt;
    Print(game);

    // A tap is a press and, a frame later, the release at the same point.
    if (pointerHeld) {
        // This must precede the state step, because Tap refuses to press while the pointer is
        // held.
        engine::Input::PointerUp(pointerAt);
        pointerHeld = false;
    }
    tapTimer -= dt;
    // A screen that opened on the way (the vehicle rested in a zone it was not after): its
    // close button, as a player would.
    if (state != State::Screen && state != State::ToZone) {
        // ToZone is left out because an open page is its sign of arrival, and Screen because it
        // handles its own page. One page is dealt with at a time, and CloseScreen restarts
        // `tapTimer`, which spaces out repeated tries.
        for (Zone z : {Zone::Upgrade, Zone::Shop, Zone::Map})
            if (UIPage* page = PageOf(z); page && page->State() && tapTimer <= 0) {
                CloseScreen(page);
                break;
            }
    }

    VehicleBasket* cart = v->basket.Get();
    BaseSell* sell = SellZone();
    switch (state) {
        case State::Wait:
            Steer(engine::Vec2(0));
            if (stateTime > 1 && !continued) Enter(State::Crush);
            break;
        case State::Crush: {
            // The block is set when a sale ran out of time with cargo left. Without it a cart that
            // is still full would send the vehicle straight back to the zone.
            if (cart && cart->IsFull() && sell && engine::Time::Now() >= sellBlockedUntil) {
                Enter(State::ToSell);
                break;
            }
            // Cleared: what is in the cart is sold first, then the way on is taken.
            if (game->AreaCleared() && !continued && !LastMap(game)) {
                if (cart && cart->Amount() > 0 && sell && engine::Time::Now() >= sellBlockedUntil)
                    Enter(State::ToSell);
                else
                    AtBase(game);
                // AtBase can leave the state at Crush, for example while the base is blocked;
                // crushing then simply goes on below.
                if (state != State::Crush) break;
            }
            retargetTimer -= dt;
            // A missing target is replaced at once, a present one is reconsidered every
            // `retargetTime` seconds.
            if (!targetObject || retargetTimer <= 0) {
                retargetTimer = retargetTime;
                hasTarget = PickTarget(game, v);
            }
            // Nothing left to aim at: sell a part load if there is one, else leave a cleared area,
            // else stand still until a later pick succeeds.
            if (!hasTarget) {
                if (cart && cart->Amount() > 0 && sell && engine::Time::Now() >= sellBlockedUntil) {
                    Enter(State::ToSell);
                } else if (game->AreaCleared()) {
                    Enter(State::Leave);
                } else {
                    Steer(engine::Vec2(0));
                }
                break;
            }
            // Standing at a fragment that does not break, or circling one: it is out of reach.
            const float near = glm::length(Flat(ToolPosition(v) - targetPos));
            // Counts the time spent within 1 unit without a break; moving out of that range starts
            // it over.
            nearTargetTime = near < 1.0f ? nearTargetTime + dt : 0;
            // Only a gain of more than half a unit counts as getting closer. With `closest` at 10,
            // reaching 9.6 keeps `closingTime` running, while 9.4 becomes the new `closest` and
            // resets it. This is what exposes circling, where the distance swings without
            // shrinking.
            if (near < closest - 0.5f) {
                closest = near;
                closingTime = 0;
            } else {
                closingTime += dt;
            }
            // Either clock running out puts the target on the skip list. Clearing the reference
            // makes the next frame pick another one.
            if (nearTargetTime > reachTime || closingTime > closeTime) {
                Skip(targetObject.Get());
                targetObject = nullptr;
                nearTargetTime = 0;
                break;
            }
            // A target beside the vehicle lies inside its turning circle, where the damaging
            // part in front never gets to it: drive on a little and come back at it.
            const engine::Vec2 toTarget = Flat(targetPos - v->GetTransform().Position());
            if (glm::length(toTarget) < RUN_UP_DISTANCE &&
                Angle(Flat(v->GetTransform().Forward()), toTarget) > RUN_UP_ANGLE) {
                // BackOff is reused here to drive straight ahead. When its time is up it drops the
                // target and resumes Crush, which then chooses afresh from the new position.
                backOffDir = glm::normalize(Flat(v->GetTransform().Forward()));
                resumeState = State::Crush;
                Enter(State::BackOff);
                break;
            }
            DriveTo(targetPos, 0.0f);
            CheckStuck(dt);
            break;
        }
        case State::ToSell:
            if (!sell) {
                Enter(State::Crush);
                break;
            }
            // The zone itself decides when the vehicle has arrived, not the distance to its
            // centre.
            if (sell->IsVehicleIn()) {
                sellVisits++;
                Enter(State::Sell);
                break;
            }
            // The zone takes the place of the target. With `targetObject` empty, CheckStuck has
            // nothing to put on the skip list, and Crush picks anew afterwards.
            hasTarget = true;
            targetPos = sell->GetTransform().Position();
            targetObject = nullptr;
            DriveTo(targetPos, 0.0f);
            CheckStuck(dt);
            break;
        case State::Sell: {
            if (!sell) {
                Enter(State::Crush);
                break;
            }
            const engine::Vec3 centre = sell->GetTransform().Position();
            // Roll on to the middle of the zone, then stand still for the batches and the coins.
            if (stateTime < 3 && glm::length(Flat(v->GetTransform().Position() - centre)) > 1.5f)
                DriveTo(centre, 1.5f);
            else
                Steer(engine::Vec2(0));
            // Items not yet collected within 10 units, height included, keep the vehicle waiting.
            bool coinsNear = false;
            const engine::Vec3 at = v->GetTransform().Position();
            if (engine::Transform* items = game->ItemArea())
                for (engine::Transform* c : items->Children())
                    if (const Item* item = c->Owner().GetComponent<Item>();
                        item && !item->Collected() && glm::distance(c->Position(), at) < 10)
                        coinsNear = true;
            const bool empty = !cart || cart->Amount() == 0;
            // The normal end needs an empty cart, no coins nearby and the settling time.
            // `sellWaitMax` ends the visit regardless, and if cargo is left the zone is then
            // blocked for `sellRetryTime`.
            if ((empty && !coinsNear && stateTime > sellSettle) || stateTime > sellWaitMax) {
                targetObject = nullptr;
                if (!empty) sellBlockedUntil = engine::Time::Now() + sellRetryTime;
                Enter(State::Crush);
                AtBase(game);
            }
            break;
        }
        case State::BackOff:
            // Holds one fixed direction for `backOffTime` seconds. The target is dropped at the
            // end because it may be what the vehicle was caught on.
            Steer(backOffDir);
            if (stateTime > backOffTime) {
                targetObject = nullptr;
                Enter(resumeState);
            }
            break;
        case State::Leave: {
            Steer(engine::Vec2(0));
            // After the last map there is no new one to go to: the run goes on crushing.
            if (LastMap(game)) {
                Enter(State::Crush);
                break;
            }
            const UIGame* screens = UIGame::instance.Get();
            const TweenPosition* button = screens ? screens->buttonContinue.Get() : nullptr;
            // The button slides in when the area is cleared; it is tapped once it is there.
            if (!continued && button && button->State() && stateTime > continueDelay && tapTimer <= 0 &&
                Tap(button)) {
                // Tap stands last in the condition because it really presses the pointer. Once
                // `continued` is set, neither a second tap nor the timeout below can happen, so
                // the vehicle stays here until a new level begins.
                continued = true;
                continues++;
                tapTimer = tapInterval;
            }
            // If the button could not be tapped in time, Crush takes over and may return here
            // through AtBase.
            if (!continued && stateTime > zoneTimeout) Enter(State::Crush);
            break;
        }
        case State::ToZone:
            DriveToZone(dt);
            break;
        case State::Screen:
            Steer(engine::Vec2(0));
            UseScreen(dt);
            break;
    }
}

// The last map is recognised by its successor being the first one again.
bool AutoPlayer::LastMap(GameManager* game) const {
    MapCategory* maps = DataManager::MapCategory();
    return maps && game->NextLevel() == maps->First();
}

// Decides what to do between crushing runs: a better vehicle first, then an upgrade, then leaving
// a cleared area. UseScreen calls it again after a screen closes, so purchases can follow one
// another. If nothing applies or the base is blocked, the caller's state stays.
void AutoPlayer::AtBase(GameManager* game) {
    if (engine::Time::Now() < zoneBlockedUntil) return;
    if (WantedVehicle(game)) {
        GoTo(Zone::Shop);
        return;
    }
    if (WantedUpgrade(game)) {
        GoTo(Zone::Upgrade);
        return;
    }
    if (game->AreaCleared() && !continued && !LastMap(game)) Enter(State::Leave);
}

// Needs both the zone to park in and the page it opens; if either is absent, the state is
// unchanged. The tap allowance starts over with each visit.
void AutoPlayer::GoTo(Zone z) {
    if (!ZoneOf(z) || !PageOf(z)) return;
    zone = z;
    screenActions = 0;
    Enter(State::ToZone);
}

// Searched for on each call under the current base, so the result is not kept between levels. Null
// means there is no base or no such zone.
BaseScreenZone* AutoPlayer::ZoneOf(Zone z) const {
    Base* base = Base::instance.Get();
    if (!base) return nullptr;
    switch (z) {
        case Zone::Upgrade:
            return base->Owner().GetComponentInChildren<BaseUpgrade>();
        case Zone::Shop:
            return base->Owner().GetComponentInChildren<BaseShop>();
        case Zone::Map:
            return base->Owner().GetComponentInChildren<BaseMap>();
        case Zone::None:
            break;
    }
    return nullptr;
}

UIPage* AutoPlayer::PageOf(Zone z) const {
    const UIGame* screens = UIGame::instance.Get();
    if (!screens) return nullptr;
    switch (z) {
        case Zone::Upgrade:
            return screens->pageUpgrade.Get();
        case Zone::Shop:
            return screens->pageVehicle.Get();
        case Zone::Map:
            return screens->pageMap.Get();
        case Zone::None:
            break;
    }
    return nullptr;
}

// Drives to the parking spot, then rests until the page opens. Getting stuck leads through BackOff
// and back into this state, which restarts `stateTime`; the timeout therefore covers one
// uninterrupted try, not the whole trip.
void AutoPlayer::DriveToZone(float dt) {
    BaseScreenZone* target = ZoneOf(zone);
    UIPage* page = PageOf(zone);
    game::Vehicle* v = vehicle.Get();
    if (!target || !page || !v || stateTime > zoneTimeout) {
        // Not to be had now: back to work, and the base is left alone for a while.
        zoneBlockedUntil = engine::Time::Now() + sellRetryTime;
        zone = Zone::None;
        Enter(State::Crush);
        return;
    }
    // Checked before driving, so a page that opens early ends the trip wherever the vehicle is.
    if (page->State()) {
        screenVisits++;
        tapTimer = tapInterval * 2;  // the page slides in
        Enter(State::Screen);
        return;
    }
    // The marked parking spot is preferred; a zone without one is approached at its own position.
    const engine::SceneObject* spot = target->vehiclePos.Get();
    const engine::Vec3 at = spot ? spot->transform.Position() : target->GetTransform().Position();
    const float distance = glm::length(Flat(at - v->GetTransform().Position()));
    // In the zone and near its spot: rest until the screen opens.
    if (target->IsVehicleIn() && distance < ZONE_ARRIVE * 2) {
        // CheckStuck is passed over here, so this intended standstill is not taken for being
        // stuck. The timeout still applies.
        Steer(engine::Vec2(0));
        return;
    }
    hasTarget = true;
    targetPos = at;
    targetObject = nullptr;
    // DriveTo leaves its result in `stick`, which is read back below and shortened: 2 units away,
    // a full stick becomes 0.5. A zero stick means arrival and must be left alone, since it cannot
    // be normalized.
    DriveTo(at, ZONE_ARRIVE);
    // Slow on the last metres, so the vehicle stops inside the zone.
    if (distance < 4 && glm::length(stick) > 0)
        Steer(glm::normalize(stick) * std::max(MIN_STICK, std::min(glm::length(stick), distance / 4)));
    CheckStuck(dt);
}

// Makes at most one tap per `tapInterval` and judges the screen anew each time. When nothing is
// left to tap, or the allowance is used up, it presses the close button; the state changes only
// once the page reports itself closed.
void AutoPlayer::UseScreen(float) {
    UIPage* page = PageOf(zone);
    if (!page) {
        Enter(State::Crush);
        return;
    }
    if (!page->State()) {
        // Closed (by its button, or the vehicle let go): back to work.
        zone = Zone::None;
        // Crush has to be entered first, because AtBase may replace it with the next errand or do
        // nothing.
        Enter(State::Crush);
        if (GameManager* game = level.Get()) AtBase(game);
        return;
    }
    if (tapTimer > 0) return;
    // Restarted before acting, so a failed attempt waits as long as a successful one.
    tapTimer = tapInterval;
    bool acted = false;
    // The limit ends a visit whose taps land but change nothing; past it, control falls through to
    // closing.
    if (screenActions < MAX_SCREEN_ACTIONS) {
        if (zone == Zone::Upgrade) acted = UseUpgrades();
        if (zone == Zone::Shop) acted = UseShop();
        if (zone == Zone::Map) acted = UseMap();
    }
    if (acted) {
        screenActions++;
        return;
    }
    CloseScreen(page);
}

// Finds the cheapest upgrade that can be paid for now, or null when none can or when the money is
// being kept for a vehicle. AtBase uses it to decide on a visit and UseUpgrades to choose the tap,
// so both follow the same rule.
UIUpgradeItem* AutoPlayer::WantedUpgrade(GameManager* game) const {
    const UIGame* screens = UIGame::instance.Get();
    const UIUpgrade* upgrades = screens ? screens->uiUpgrade.Get() : nullptr;
    if (!upgrades) return nullptr;
    // Saving up for the next machine once half its price is there.
    const VehicleData* next = nullptr;
    // Looks for the first vehicle listed after the equipped one that can be driven, can be bought
    // and is not owned yet. Without a save no vehicle qualifies and nothing is saved up for.
    if (const VehicleCategory* catalogue = DataManager::VehicleCategory()) {
        const PlayerData* save = DataManager::PlayerData();
        bool afterEquipped = false;
        for (const VehicleData* candidate : catalogue->vehicles) {
            if (candidate == game->VehicleData()) {
                afterEquipped = true;
                continue;
            }
            if (afterEquipped && candidate && candidate->vehiclePrefab && !candidate->forceLocked && save &&
                !save->HasVehicle(candidate)) {
                next = candidate;
                break;
            }
        }
    }
    // With a price of 1000, upgrades are still bought at 499 but stop at 500.
    if (next && game->Money() * 2 >= next->price) return nullptr;
    UIUpgradeItem* best = nullptr;
    for (const auto* list : {&upgrades->itemsVehicle, &upgrades->itemsCart})
        for (const engine::Ref<UIUpgradeItem>& ref : *list) {
            UIUpgradeItem* item = ref.Get();
            // The item's own active flag is tested, not whether it is visible: AtBase asks while
            // the screen is closed, and the item may lie on the tab that is not showing.
            if (!item || !item->Owner().ActiveSelf() || item->IsMax() || game->Money() < item->Price())
                continue;
            // The strict comparison keeps the first of equally priced items, so repeated calls
            // agree.
            if (!best || item->Price() < best->Price()) best = item;
        }
    return best;
}

// Judges just the first drivable vehicle listed after the equipped one. If owned it is wanted for
// equipping, if affordable for buying. An equipped vehicle that is not in the list gives null.
VehicleData* AutoPlayer::WantedVehicle(GameManager* game) const {
    const VehicleCategory* catalogue = DataManager::VehicleCategory();
    const PlayerData* save = DataManager::PlayerData();
    if (!catalogue || !save) return nullptr;
    bool afterEquipped = false;
    for (VehicleData* candidate : catalogue->vehicles) {
        if (!candidate) continue;
        if (candidate == game->VehicleData()) {
            afterEquipped = true;
            continue;
        }
        // Only the machines after the equipped one, that can be driven.
        if (!afterEquipped || !candidate->vehiclePrefab) continue;
        if (save->HasVehicle(candidate)) return candidate;
        if (!candidate->forceLocked && game->Money() >= candidate->price) return candidate;
        // Too dear or locked: the search stops here, so a later vehicle is not chosen over this
        // one.
        return nullptr;
    }
    return nullptr;
}

// Returns whether a tap went out. False tells UseScreen to close the page.
bool AutoPlayer::UseUpgrades() {
    GameManager* game = level.Get();
    const UIGame* screens = UIGame::instance.Get();
    UIUpgrade* upgrades = screens ? screens->uiUpgrade.Get() : nullptr;
    UIUpgradeItem* wanted = game ? WantedUpgrade(game) : nullptr;
    if (!upgrades || !wanted) return false;
    // On the other tab: its header first.
    for (const UIUpgrade::TagInfo& tab : upgrades->tagInfos) {
        const engine::SceneObject* content = tab.page.Get();
        if (!content || !Under(&wanted->Owner(), *content)) continue;
        // Opening the tab is the whole action for this round; the item is tapped in the next one,
        // when its content is active.
        if (!content->ActiveSelf()) return Tap(tab.tag.Get());
        break;
    }
    return Tap(wanted);
}

// Spreads a purchase over several rounds: select the vehicle in the strip, then press whichever
// button the shop shows for it. Each round reads the shop again, so no progress has to be
// remembered.
bool AutoPlayer::UseShop() {
    GameManager* game = level.Get();
    const UIGame* screens = UIGame::instance.Get();
    const UIVehicle* shop = screens ? screens->uiVehicle.Get() : nullptr;
    VehicleData* wanted = game ? WantedVehicle(game) : nullptr;
    if (!shop || !wanted) return false;
    if (shop->VehicleData() != wanted) {
        const engine::SceneObject* strip = shop->areaVehicleItem.Get();
        if (!strip) return false;
        for (const engine::Transform* t : strip->transform.Children())
            if (const UIVehicleItem* entry = t->Owner().GetComponent<UIVehicleItem>();
                entry && entry->VehicleData() == wanted)
                return Tap(entry);
        // The wanted vehicle has no entry in the strip, so the visit ends.
        return false;
    }
    // Buying is tried before equipping; an owned vehicle depends on the second button being shown.
    if (Shown(shop->buttonPurhase.Get())) return Tap(shop->buttonPurhase.Get());
    if (Shown(shop->buttonEquip.Get())) return Tap(shop->buttonEquip.Get());
    return false;
}

bool AutoPlayer::UseMap() {
    const UIGame* screens = UIGame::instance.Get();
    const UIMap* maps = screens ? screens->uiMap.Get() : nullptr;
    if (!maps || !mapWanted) return false;
    for (const engine::Ref<UIMapItem>& ref : maps->items) {
        const UIMapItem* item = ref.Get();
        // A locked or current map is never tapped. If no entry qualifies, the result is false and
        // the screen closes.
        if (!item || item->MapData() != mapWanted || item->Locked() || item->IsCurrent()) continue;
        const engine::SceneObject* go = item->buttonGo.Get();
        if (!go) return false;
        // Cleared before the tap, so a following round finds nothing wanted and closes the screen.
        mapWanted = nullptr;  // one tap takes the game there
        return Tap(go->GetComponent<UIButton>());
    }
    return false;
}

// Only presses the button, found by its object name anywhere under the page. The wait restarts
// even if there is no such button, which keeps callers from trying again each frame.
void AutoPlayer::CloseScreen(UIPage* page) {
    tapTimer = tapInterval;
    if (!page) return;
    engine::Transform* close = page->GetTransform().FindDeep("Close");
    if (close) Tap(close->Owner().GetComponent<UIButton>());
}

// Presses at the widget's centre and returns true; the release follows in the next OnFrame. A
// hidden or null widget, a centre outside the screen or a press still held gives false without
// touching the input.
bool AutoPlayer::Tap(const engine::Component* widget) {
    if (!Shown(widget) || pointerHeld) return false;
    const engine::RectTransform* rect = widget->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::Vec2 point = rect->ScreenRect().Center();
    if (point.x < 0 || point.y < 0 || point.x > static_cast<float>(engine::Screen::Width()) ||
        point.y > static_cast<float>(engine::Screen::Height()))
        return false;
    // Only where the widget is what the pointer would hit (not clipped, not covered).
    if (!Under(engine::EventSystem::Raycast(point), widget->Owner())) return false;
    engine::Input::PointerDown(point);
    // The point is stored so that the release lands where the press did, even if the widget moves
    // in between.
    pointerHeld = true;
    pointerAt = point;
    taps++;
    return true;
}

// Sets the stick towards a point, reduced so that the vehicle can turn into it. It steers for one
// frame only and has to be called again as the vehicle moves.
void AutoPlayer::DriveTo(const engine::Vec3& point, float arriveRadius) {
    game::Vehicle* v = vehicle.Get();
    if (!v) return;
    const engine::Vec2 to = Flat(point - v->GetTransform().Position());
    const float dist = glm::length(to);
    // The floor of 0.05 applies even with a radius of 0 and keeps the division below away from a
    // zero distance.
    if (dist <= std::max(arriveRadius, 0.05f)) {
        Steer(engine::Vec2(0));
        return;
    }
    const engine::Vec2 dir = to / dist;
    // The vehicle turns at a fixed rate whatever its speed: a point to the side is reached by
    // slowing down until the turning circle fits (radius = speed / turn rate).
    const float theta = Angle(Flat(v->GetTransform().Forward()), dir);
    // The lower bounds here and on `top` keep a vehicle with no turn rate or speed from producing
    // a zero divisor or a zero stick.
    const float turn = std::max(v->RotSpeed(), 1.0f) * DEG2RAD;
    const float top = std::max(v->SpeedMax(), 0.1f);
    float magnitude = 1;
    if (theta > 5 * DEG2RAD) {
        // A circle along the heading that passes through a point at distance d and angle theta has
        // radius d / (2 sin theta). Turning 90 degrees a second, a point 4 units away at 30
        // degrees allows a speed of 1.571 * 4 / 1 = 6.28; with a top speed of 10 the stick becomes
        // 0.63. The angle is capped at 90 degrees, since the sine shrinks again beyond it and
        // would allow more speed.
        const float fits = turn * dist / (2 * std::sin(std::min(theta, 1.5707963f)));
        magnitude = std::clamp(fits / top, MIN_STICK, 1.0f);
        // For a point well behind, the vehicle turns as tightly as the smallest effective stick
        // allows.
        if (theta > 100 * DEG2RAD) magnitude = MIN_STICK;
    }
    Steer(dir * magnitude);
}

// A pickup within its radius wins over any fragment, however near the fragment is.
bool AutoPlayer::PickTarget(GameManager* game, game::Vehicle* v) {
    const engine::Vec3 from = v->GetTransform().Position();
    if (PickPickup(game, from)) return true;
    return PickFragment(game, v);
}

// Takes the nearest item or loose resource within its own radius. Items are fetched even with a
// full cart, resources only while there is room.
bool AutoPlayer::PickPickup(GameManager* game, const engine::Vec3& from) {
    engine::Transform* items = game->ItemArea();
    if (!items) return false;
    game::Vehicle* v = vehicle.Get();
    VehicleBasket* cart = v ? v->basket.Get() : nullptr;
    const bool room = !cart || !cart->IsFull();
    float best = std::numeric_limits<float>::max();
    engine::SceneObject* found = nullptr;
    for (engine::Transform* c : items->Children()) {
        engine::SceneObject& o = c->Owner();
        if (IsSkipped(&o)) continue;
        // Zero rules an object out, because no distance is below it. It stays zero for things that
        // are neither item nor resource, are already collected, or do not fit.
        float radius = 0;
        if (const Item* item = o.GetComponent<Item>())
            radius = item->Collected() ? 0 : itemRadius;
        else if (const Resource* r = o.GetComponent<Resource>())
            radius = room && !r->Collected() && !r->InBasket() ? pickupRadius : 0;
        // Something left lying on a roof is out of the collect area's reach.
        if (c->Position().y > from.y + PICKUP_HEIGHT) continue;
        const float d = glm::length(Flat(c->Position() - from));
        if (d < radius && d < best) {
            best = d;
            found = &o;
        }
    }
    if (!found) return false;
    // The clocks restart only for a different target. Picking the same one again every
    // `retargetTime` must not reset them, or an unreachable target would never be given up.
    if (found != targetObject.Get()) {
        nearTargetTime = 0;
        closest = std::numeric_limits<float>::max();
        closingTime = 0;
    }
    targetObject = found;
    // Tells CheckStuck not to put this target on the skip list, and PickFragment not to hold on to
    // it.
    targetIsFragment = false;
    targetPos = found->transform.Position();
    return true;
}

// Chooses the fragment that costs least to drive to, seen from the damaging part rather than the
// vehicle's centre, among those low enough to be hit.
bool AutoPlayer::PickFragment(GameManager* game, game::Vehicle* v) {
    game::BuildingArea* area = game->BuildingArea();
    if (!area) return false;
    const engine::Vec3 from = ToolPosition(v);
    const engine::Vec2 heading = Flat(v->GetTransform().Forward());
    const float reach = v->GetTransform().Position().y + ReachHeight(v);
    // Turning circle at top speed: 6 units a second at 90 degrees a second gives 6 / 1.571 = 3.8
    // units.
    const float radius = std::max(v->SpeedMax(), 0.1f) / (std::max(v->RotSpeed(), 1.0f) * DEG2RAD);
    float best = std::numeric_limits<float>::max();
    // Cost of the present target, left at the maximum if it is not met among the candidates, so a
    // skipped or vanished one is not kept. With a best cost of 6, a present target at 7.4 is kept
    // and one at 7.5 is replaced.
    float current = best;
    engine::SceneObject* found = nullptr;
    for (const engine::Ref<Building>& ref : area->Buildings()) {
        Building* b = ref.Get();
        if (!b || !Counts(*b)) continue;
        for (engine::Transform* c : b->GetTransform().Children()) {
            engine::SceneObject& o = c->Owner();
            const engine::Collider* collider = o.GetComponent<engine::Collider>();
            // The lowest point decides: a tall fragment can be hit from below even if its centre
            // is out of reach.
            const float bottom = collider ? collider->Bounds().Min().y : c->Position().y;
            if (bottom > reach || IsSkipped(&o)) continue;
            // With a radius of 4, a fragment 5 units straight ahead costs 5, while one 3 units
            // behind costs 3 + 0.5 * 4 * 3.14 = 9.3, so the one ahead is taken.
            const engine::Vec2 to = Flat(c->Position() - from);
            // Distance plus the way round to face it: the vehicle turns in wide circles.
            const float cost = glm::length(to) + 0.5f * radius * Angle(heading, to);
            if (cost < best) {
                best = cost;
                found = &o;
            }
            if (&o == targetObject.Get()) current = cost;
        }
    }
    if (!found) return false;
    // Keep the present target unless another is clearly closer: no dithering between two.
    if (targetObject && targetIsFragment && current < best + 1.5f) found = targetObject.Get();
    if (found != targetObject.Get()) {
        nearTargetTime = 0;
        closest = std::numeric_limits<float>::max();
        closingTime = 0;
    }
    targetObject = found;
    targetIsFragment = true;
    targetPos = found->transform.Position();
    return true;
}

float AutoPlayer::ReachHeight(game::Vehicle* v) const {
    // The top of the vehicle's damaging volumes above its own position.
    float top = 0;
    // Separates having no damaging volume, which yields the assumed height of 2, from volumes that
    // do not rise above the vehicle's position, which yield 0.
    bool any = false;
    const float base = v->GetTransform().Position().y;
    for (Hitbox* h : v->Owner().GetComponentsInChildren<Hitbox>())
        if (const engine::Collider* c = h->GetComponent<engine::Collider>()) {
            top = std::max(top, c->Bounds().Max().y - base);
            any = true;
        }
    return any ? top : 2.0f;
}

// Compares positions once per `stuckTime`, so driving in a small circle can count as stuck even
// though the vehicle moves. It is called after steering, because it needs to know whether the
// stick asks for movement.
void AutoPlayer::CheckStuck(float dt) {
    game::Vehicle* v = vehicle.Get();
    GameManager* game = level.Get();
    if (!v || !game) return;
    stuckTimer += dt;
    if (stuckTimer < stuckTime) return;
    stuckTimer = 0;
    const engine::Vec3 at = v->GetTransform().Position();
    const float moved = glm::length(Flat(at - stuckFrom));
    // Moved on before the test, so each interval is measured from its own start.
    stuckFrom = at;
    // A stick at rest means standing still is intended.
    if (moved >= stuckDistance || glm::length(stick) < 0.01f) return;
    // Crushing slowly through a tough wall is headway too, but a standstill is not.
    stuckCount++;
    // A pickup is dropped but may be chosen again at once; a fragment is barred for `skipTime`.
    if (targetIsFragment) Skip(targetObject.Get());
    targetObject = nullptr;
    const engine::Vec2 heading = Flat(v->GetTransform().Forward());
    // The side alternates, so a second attempt from the same spot does not repeat the first.
    backOffLeft = !backOffLeft;
    // Backwards and about 46 degrees to one side: heading (0, 1) with 0.8 gives (0.72, -0.70).
    backOffDir = Rotate(-heading, backOffLeft ? 0.8f : -0.8f);
    // Has to be saved before Enter overwrites `state`, so that the trip to a fragment, the sale or
    // a screen resumes.
    resumeState = state;
    Enter(State::BackOff);
}

// Bars an object from being picked for `skipTime` seconds. A second entry for the same object does
// no harm, since IsSkipped accepts any entry that is still running.
void AutoPlayer::Skip(engine::SceneObject* object) {
    if (!object) return;
    skipped.push_back({object, engine::Time::Now() + skipTime});
}

// The expiry is tested here as well, because entries that have run out stay in the list until
// Print clears them.
bool AutoPlayer::IsSkipped(const engine::SceneObject* object) const {
    const double now = engine::Time::Now();
    for (const Skipped& s : skipped)
        if (s.object.Get() == object && s.until > now) return true;
    return false;
}

// Does its work about once a second of game time and returns early on other frames. After a long
// frame `nextPrint` catches up in one go: from 5, at time 7.3, it moves to 8 and a single line is
// printed.
void AutoPlayer::Print(GameManager* game) {
    const double now = engine::Time::Now();
    if (now + 1e-6 < nextPrint) return;
    while (nextPrint <= now + 1e-6) nextPrint += 1;
    // Forget the skips that have run out, once a second.
    std::erase_if(skipped, [now](const Skipped& s) { return s.until <= now || !s.object; });
    // Must stay below the clean-up, which is needed with printing turned off too.
    if (!printProgress) return;
    game::Vehicle* v = vehicle.Get();
    const VehicleBasket* cart = v ? v->basket.Get() : nullptr;
    std::printf("autoplay t=%.0fs map=%s money=%d cart=%d/%d progress=%.1f%% state=%s%s%s\n", now,
                engine::SceneManager::ActiveSceneName().c_str(), game->Money(), cart ? cart->Amount() : 0,
                cart ? cart->Capacity() : 0, game->RawProgress() * 100, StateName(state),
                zone != Zone::None ? " zone=" : "", zone != Zone::None ? ZoneName(zone) : "");
    // Standard output to a pipe or file is usually buffered in blocks; flushing makes each line
    // appear at once.
    std::fflush(stdout);
}

// Registers the tunable times and distances and the print switch under their string names. Running
// state such as timers, targets and counters is left out.
RUBBLE_TYPE(AutoPlayer, "AutoPlayer", engine::Component) {
    type.Field("retargetTime", &AutoPlayer::retargetTime);
    type.Field("stuckTime", &AutoPlayer::stuckTime);
    type.Field("stuckDistance", &AutoPlayer::stuckDistance);
    type.Field("backOffTime", &AutoPlayer::backOffTime);
    type.Field("reachTime", &AutoPlayer::reachTime);
    type.Field("closeTime", &AutoPlayer::closeTime);
    type.Field("skipTime", &AutoPlayer::skipTime);
    type.Field("pickupRadius", &AutoPlayer::pickupRadius);
    type.Field("itemRadius", &AutoPlayer::itemRadius);
    type.Field("sellSettle", &AutoPlayer::sellSettle);
    type.Field("sellWaitMax", &AutoPlayer::sellWaitMax);
    type.Field("sellRetryTime", &AutoPlayer::sellRetryTime);
    type.Field("continueDelay", &AutoPlayer::continueDelay);
    type.Field("tapInterval", &AutoPlayer::tapInterval);
    type.Field("zoneTimeout", &AutoPlayer::zoneTimeout);
    type.Field("printProgress", &AutoPlayer::printProgress);
}

}  // namespace game
