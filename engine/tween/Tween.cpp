/*
 * Each method looks its record up again through the manager and drops the pointer on return,
 * because records move when the array grows or is compacted.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/tween/TweenManager.h"

namespace engine {

Tween& Tween::SetEase(EaseKind ease) {
    // Allowed while moving too: elapsed time is kept, so the value may jump to the new curve on
    // the next update.
    if (auto* record = manager_ ? manager_->Find(*this) : nullptr) record->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto* record = manager_ ? manager_->Find(*this) : nullptr;
    // Negative waits count as zero.
    if (record && !record->started) record->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* record = manager_ ? manager_->Find(*this) : nullptr) record->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // Stored by slot, apart from the record, and replaces any callback set earlier.
    if (manager_ && manager_->Find(*this)) manager_->callbacks_[slot_].onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (manager_) manager_->Kill(*this, complete);
}

bool Tween::IsActive() const {
    return manager_ && manager_->Find(*this);
}

bool Tween::IsPlaying() const {
    const auto* record = manager_ ? std::as_const(*manager_).Find(*this) : nullptr;
    return record && record->started;
}

float Tween::Elapsed() const {
    const auto* record = manager_ ? std::as_const(*manager_).Find(*this) : nullptr;
    return record ? record->elapsed : 0.0f;
}

}  // namespace engine
