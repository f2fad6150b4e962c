#include "game/core/EventBus.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/core/Log.h"

namespace game {

namespace {

struct Listener {
    engine::Ref<engine::Component> owner;
    EventBus::Callback callback;
};

// Data assets are held weakly, so a slot never hands out a freed asset.
using Slot = std::variant<std::monostate, engine::Ref<engine::DataAsset>, bool, std::string, engine::Vec2>;

struct Channel {
    // A deque keeps every listener in place while new ones are appended during an emit.
    std::deque<Listener> listeners;
    Slot slot;
    int emitting = 0;
    bool hasDead = false;
};

// std::map: lookups by name, and iteration (if ever) in name order, never in hash order.
std::map<std::string, Channel, std::less<>>& Channels() {
    static std::map<std::string, Channel, std::less<>> channels;
    return channels;
}

Channel* Find(std::string_view name) {
    auto& channels = Channels();
    auto it = channels.find(name);
    return it == channels.end() ? nullptr : &it->second;
}

Channel& Get(std::string_view name) {
    auto& channels = Channels();
    auto it = channels.find(name);
    if (it == channels.end()) it = channels.emplace(std::string(name), Channel{}).first;
    return it->second;
}

// Listeners of destroyed owners can never run again (handles carry a generation), so they
// are dropped once nobody is walking the list; lists stay short across many scene switches.
void Prune(Channel& ch) {
    if (ch.emitting > 0 || !ch.hasDead) return;
    ch.listeners.erase(std::remove_if(ch.listeners.begin(), ch.listeners.end(),
                                      [](const Listener& l) { return l.owner.IsNull(); }),
                       ch.listeners.end());
    ch.hasDead = false;
}

}  // namespace

void EventBus::Listen(std::string_view name, engine::Ref<engine::Component> owner, Callback callback) {
    if (owner.IsNull()) {
        engine::Log::Error("EventBus: listener for \"", name, "\" has no live owner; not added");
        return;
    }
    if (!callback) {
        engine::Log::Error("EventBus: empty callback for \"", name, "\"; not added");
        return;
    }
    Get(name).listeners.push_back(Listener{owner, std::move(callback)});
}

void EventBus::Emit(std::string_view name) {
    Channel* ch = Find(name);
    if (!ch) return;
    ch->emitting++;
    // Only the listeners present when the emit began; a listener that registers another
    // listener for this name does not see it run inside the same emit.
    const size_t count = ch->listeners.size();
    for (size_t i = 0; i < count; ++i) {
        Listener& l = ch->listeners[i];
        if (l.owner.IsNull()) {
            ch->hasDead = true;
            continue;
        }
        l.callback();
    }
    ch->emitting--;
    Prune(*ch);
}

void EventBus::SetPayload(std::string_view name, const Payload& value) {
    Slot& slot = Get(name).slot;
    std::visit(
        [&slot](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, engine::DataAsset*>)
                slot = engine::Ref<engine::DataAsset>(v);
            else
                slot = v;
        },
        value);
}

void EventBus::SetPayload(std::string_view name, engine::DataAsset* asset) {
    Get(name).slot = engine::Ref<engine::DataAsset>(asset);
}

EventBus::Payload EventBus::GetPayload(std::string_view name) {
    const Channel* ch = Find(name);
    if (!ch) return std::monostate{};
    return std::visit(
        [](const auto& v) -> Payload {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, engine::Ref<engine::DataAsset>>)
                return v.Get();
            else
                return v;
        },
        ch->slot);
}

bool EventBus::GetPayloadBool(std::string_view name) {
    const Channel* ch = Find(name);
    if (!ch) return false;
    const bool* b = std::get_if<bool>(&ch->slot);
    return b && *b;
}

std::string EventBus::GetPayloadString(std::string_view name) {
    const Channel* ch = Find(name);
    if (!ch) return {};
    const std::string* s = std::get_if<std::string>(&ch->slot);
    return s ? *s : std::string();
}

size_t EventBus::ListenerCount(std::string_view name) {
    const Channel* ch = Find(name);
    return ch ? ch->listeners.size() : 0;
}

void EventBus::Reset() {
    Channels().clear();
}

}  // namespace game
