#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Frame deltas are summed in floats, so sixty steps of 1/60 s may fall a hair short of a
// second; this much slack lets such a tween end on the frame one expects.
constexpr float TIME_SLACK = 1e-5f;

glm::vec4 ToLanes(float v) {
    return {v, 0.0f, 0.0f, 0.0f};
}
glm::vec4 ToLanes(const glm::vec2& v) {
    return {v, 0.0f, 0.0f};
}
glm::vec4 ToLanes(const glm::vec3& v) {
    return {v, 0.0f};
}
glm::vec4 ToLanes(const glm::vec4& v) {
    return v;
}

template <class T>
T FromLanes(const glm::vec4& lanes) {
    if constexpr (std::is_same_v<T, float>) {
        return lanes.x;
    } else {
        return T(lanes);
    }
}

}  // namespace

// Marks that user code is running, so nothing it could still be using is moved or freed.
class TweenManager::CallGuard {
public:
    explicit CallGuard(TweenManager& manager) : manager_(manager) { ++manager_.callDepth_; }
    ~CallGuard() { --manager_.callDepth_; }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    TweenManager& manager_;
};

TweenManager& TweenManager::Default() {
    static TweenManager manager;
    return manager;
}

Tween TweenManager::Start(AnyChannel channel, const glm::vec4& end, float duration) {
    const bool complete = std::visit([](const auto& c) { return c.get && c.set; }, channel);
    if (!complete) {
        Log::Error("Tween not started: it needs both a getter and a setter");
        return Tween();
    }
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        callbacks_.emplace_back();
    }
    callbacks_[slot].channel = std::move(channel);

    Record record;
    record.end = end;
    record.duration = std::max(duration, 0.0f);
    record.slot = slot;
    slots_[slot].index = static_cast<std::uint32_t>(tweens_.size());
    tweens_.push_back(record);
    ++active_;
    return Tween(this, slot, slots_[slot].generation);
}

TweenManager::Record* TweenManager::Find(const Tween& handle) {
    return const_cast<Record*>(std::as_const(*this).Find(handle));
}

const TweenManager::Record* TweenManager::Find(const Tween& handle) const {
    if (handle.manager_ != this || handle.slot_ >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.slot_];
    return slot.generation == handle.generation_ ? &tweens_[slot.index] : nullptr;
}

void TweenManager::Kill(const Tween& handle, bool complete) {
    Record* record = Find(handle);
    if (!record) return;
    if (complete) {
        Finish(slots_[handle.slot_].index);
    } else {
        Retire(*record);
    }
}

void TweenManager::KillAll() {
    for (Record& record : tweens_) {
        if (!record.dead) Retire(record);
    }
    if (callDepth_ == 0) Compact();
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    if (callDepth_ > 0) {
        Log::Error("TweenManager::Update called from inside a tween's own code; ignored");
        return;
    }
    scaledDelta = std::max(scaledDelta, 0.0f);
    unscaledDelta = std::max(unscaledDelta, 0.0f);
    // Tweens started while this runs are appended past `count` and first move next update.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) Step(i, scaledDelta, unscaledDelta);
    Compact();
}

void TweenManager::Step(std::size_t index, float scaledDelta, float unscaledDelta) {
    Record* record = &tweens_[index];
    if (record->dead) return;
    float delta = record->unscaled ? unscaledDelta : scaledDelta;
    if (!record->started) {
        record->waited += delta;
        if (record->waited + TIME_SLACK < record->delay) return;
        // Whatever is left of this frame after the wait already moves the tween.
        delta = std::max(record->waited - record->delay, 0.0f);
        record->started = true;
        const glm::vec4 start = Read(record->slot);
        record = &tweens_[index];  // the getter may have started tweens and grown the array
        if (record->dead) return;
        record->start = start;
    }
    record->elapsed = std::min(record->elapsed + delta, record->duration);
    if (record->elapsed + TIME_SLACK >= record->duration) {
        record->elapsed = record->duration;
        Finish(index);
        return;
    }
    const float k = Ease::Evaluate(record->ease, record->elapsed / record->duration);
    Write(record->slot, record->start + (record->end - record->start) * k);
}

void TweenManager::Finish(std::size_t index) {
    Record& record = tweens_[index];
    const std::uint32_t slot = record.slot;
    const glm::vec4 end = record.end;
    // Dead before any user code runs, so a setter or callback that kills it changes nothing.
    Retire(record);
    Write(slot, end);
    if (const auto& onComplete = callbacks_[slot].onComplete) {
        CallGuard guard(*this);
        onComplete();
    }
}

void TweenManager::Retire(Record& record) {
    record.dead = true;
    ++slots_[record.slot].generation;
    --active_;
    ++deadRecords_;
}

glm::vec4 TweenManager::Read(std::uint32_t slot) {
    CallGuard guard(*this);
    return std::visit([](const auto& c) { return ToLanes(c.get()); }, callbacks_[slot].channel);
}

void TweenManager::Write(std::uint32_t slot, const glm::vec4& lanes) {
    CallGuard guard(*this);
    std::visit(
        [&lanes](const auto& c) {
            using T = std::decay_t<decltype(c.get())>;
            c.set(FromLanes<T>(lanes));
        },
        callbacks_[slot].channel);
}

void TweenManager::Compact() {
    if (deadRecords_ == 0) return;
    // The callbacks of dead tweens are destroyed only after the array is consistent again:
    // destroying captured objects may run code that starts or kills tweens.
    std::vector<Callbacks> released;
    released.reserve(static_cast<std::size_t>(deadRecords_));
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        const Record record = tweens_[i];
        if (record.dead) {
            released.push_back(std::exchange(callbacks_[record.slot], Callbacks{}));
            freeSlots_.push_back(record.slot);
            continue;
        }
        slots_[record.slot].index = static_cast<std::uint32_t>(kept);
        tweens_[kept++] = record;
    }
    tweens_.resize(kept);
    deadRecords_ = 0;
}

}  // namespace engine
