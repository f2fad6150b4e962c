/*
 * Gathers the figures of a run while it plays and turns them into one flat key-value summary.
 * Creation starts the clock and subscribes to the area-cleared event; each frame then updates the
 * frame times, notes scene changes and, once a game manager exists, takes the starting money.
 * Collect joins that private state with the live managers, the scene's objects and the RunStats
 * counters, putting zero, false or an empty string where an object is absent. The quit handler
 * stores its result in a static.
 */
#include "game/core/RunRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/SceneManager.h"
#include "game/base/Base.h"
#include "game/base/BaseSell.h"
#include "game/base/Item.h"
#include "game/core/AutoPlayer.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerData.h"
#include "game/core/RunStats.h"
#include "game/core/VehicleData.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/world/BuildingArea.h"

namespace game {

void RunRecorder::OnCreate() {
    instance = this;
    created = Clock::now();
    // The first clear alone sets the time, as -1 means none yet. Each event appends the active
    // scene's name, so a scene cleared twice is listed twice.
    EventBus::Listen(Events::AREA_CLEARED, this, [this] {
        if (clearSeconds < 0) clearSeconds = engine::Time::Now();
        if (!mapsCleared.empty()) mapsCleared += ",";
        mapsCleared += engine::SceneManager::ActiveSceneName();
    });
}

void RunRecorder::OnFrame() {
    const Clock::time_point now = Clock::now();
    const std::string& path = engine::SceneManager::ActiveScenePath();
    if (!timing) {
        // Everything before the first frame: the start scene's load.
        loadMs = std::chrono::duration<double, std::milli>(now - created).count();
        timing = true;
    } else if (path == scenePath) {
        frameMs.push_back(std::chrono::duration<float, std::milli>(now - last).count());
    }
    // A frame that ended in a scene switch holds the new scene's load: not a frame time.
    if (path != scenePath) scenesVisited += (scenesVisited.empty() ? "" : ",") + path;
    // Both comparisons above need the previous frame's path and time, so these two are replaced
    // only after them.
    scenePath = path;
    last = now;
    // A start value of -1 means not read yet; the lookup repeats each frame until a game manager
    // is there.
    if (startMoney < 0)
        if (GameManager* game = GameManager::instance.Get()) startMoney = game->Money();
}

void RunRecorder::OnAppQuit() {
    final = Collect();
}

double RunRecorder::FrameMsPercentile(double share) const {
    if (frameMs.empty()) return 0;
    // Selection reorders its input, so it works on a copy and the recorded frames keep their
    // order.
    std::vector<float> sorted = frameMs;
    // Rounds to the nearest rank without interpolating: with 4 frames and share 0.5, floor(0.5 * 3
    // + 0.5) gives index 2, the upper of the two middle values. The min keeps a share above 1 on
    // the last element.
    const size_t at =
        std::min(sorted.size() - 1, static_cast<size_t>(std::floor(share * (sorted.size() - 1) + 0.5)));
    // Puts just the element at this rank into its sorted place, which is all that is read and
    // costs less than a full sort.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
}

RunRecorder::Summary RunRecorder::Collect() const {
    Summary s;
    // Casts each count to the exact integer type of the Value variant, so it is not stored as a
    // bool or a double.
    auto i64 = [](auto v) { return static_cast<std::int64_t>(v); };
    s["scene"] = engine::SceneManager::ActiveScenePath();
    s["frames"] = i64(engine::Time::FrameCount());
    s["seconds"] = engine::Time::Now();
    GameManager* game = GameManager::instance.Get();
    const PlayerData* save = DataManager::PlayerData();
    // The live game's balance comes first, then the one in the save, then 0 when neither is
    // loaded.
    s["money"] = i64(game ? game->Money() : save ? save->money : 0);
    s["diamond"] = i64(game ? game->Diamond() : save ? save->diamond : 0);
    // A run that never met a game manager still holds -1 here and reports 0.
    s["startMoney"] = i64(std::max<std::int64_t>(startMoney, 0));
    game::BuildingArea* area = game ? game->BuildingArea() : nullptr;
    s["fragmentsTotal"] = i64(area ? area->OriginFragCount() : 0);
    s["fragmentsBroken"] = i64(area ? area->DestroyedFragCount() : 0);
    s["resourcesDropped"] = i64(RunStats::resourcesDropped);
    s["resourcesCollected"] = i64(RunStats::resourcesCollected);
    s["resourcesSold"] = i64(RunStats::resourcesSold);
    s["moneySold"] = i64(RunStats::moneySold);
    s["coinsThrown"] = i64(RunStats::coinsThrown);
    s["coinMoney"] = i64(RunStats::coinMoney);
    s["coinsPaid"] = i64(RunStats::coinsPaid);
    s["moneyCredited"] = i64(RunStats::moneyCredited);
    s["diamondCredited"] = i64(RunStats::diamondCredited);
    s["rewardMoney"] = i64(RunStats::rewardMoney);
    s["rewardDiamond"] = i64(RunStats::rewardDiamond);
    s["moneySpent"] = i64(RunStats::moneySpent);
    s["upgradesBought"] = i64(RunStats::upgradesBought);
    // Money on its way: sold but below one coin, and coins not yet at the counter.
    const Base* base = Base::instance.Get();
    const BaseSell* sell = base ? base->sellArea.Get() : nullptr;
    s["moneyAccum"] = i64(sell ? sell->MoneyAccum() : 0);
    std::int64_t uncollected = 0;
    // Looks at the direct children of the item area and sums the amounts of money items; other
    // item types are passed over.
    if (engine::Transform* items = game ? game->ItemArea() : nullptr)
        for (engine::Transform* c : items->Children())
            if (const Item* item = c->Owner().GetComponent<Item>(); item && item->type == Item::Type::Money)
                uncollected += item->amount;
    s["moneyUncollected"] = uncollected;
    game::Vehicle* vehicle = game ? game->Vehicle() : nullptr;
    const VehicleBasket* cart = vehicle ? vehicle->basket.Get() : nullptr;
    s["cartLoad"] = i64(cart ? cart->Amount() : 0);
    s["cartCapacity"] = i64(cart ? cart->Capacity() : 0);
    s["vehicle"] = game && game->VehicleData() ? game->VehicleData()->name : std::string();
    s["progress"] = static_cast<double>(game ? game->RawProgress() : 0);
    s["progressShown"] = static_cast<double>(game ? game->Progress() : 0);
    s["areaCleared"] = game && game->AreaCleared();
    s["areaFinished"] = game && game->AreaFinished();
    // Stays at -1 when no area was cleared, which tells that apart from a clear at second 0.
    s["clearSeconds"] = clearSeconds;
    s["mapsCleared"] = mapsCleared;
    s["frameMsMedian"] = FrameMsPercentile(0.5);
    s["frameMsP99"] = FrameMsPercentile(0.99);
    s["frameMsMax"] = FrameMsPercentile(1.0);
    s["loadMs"] = loadMs;
    const AutoPlayer* bot = AutoPlayer::instance.Get();
    s["autoplay"] = bot != nullptr;
    s["sellVisits"] = i64(bot ? bot->SellVisits() : 0);
    s["screenVisits"] = i64(bot ? bot->ScreenVisits() : 0);
    s["screenTaps"] = i64(bot ? bot->Taps() : 0);
    s["continueTaps"] = i64(bot ? bot->Continues() : 0);
    s["scenesVisited"] = scenesVisited;
    s["stuckCount"] = i64(bot ? bot->StuckCount() : 0);
    return s;
}

RUBBLE_TYPE(RunRecorder, "RunRecorder", engine::Component) {}

}  // namespace game
