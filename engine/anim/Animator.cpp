/*
 * Picks one state per animator each frame, advances its play time and writes the clip's pose to
 * the transforms below the owner. OnEnable and OnDisable keep a shared list of live animators, and
 * the system registered at the end calls Advance on each. Advance moves the clocks first, then
 * picks a state, then samples. Parameter values sit as floats in values_, parallel to parameters,
 * so code that indexes values_ runs SyncValues first. Track targets are looked up once per clip
 * and cached until Rebind.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/CurveCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {

// Enabled animators in the order they were enabled, so a frame samples them in a
// repeatable order.
std::vector<Ref<Animator>>& LiveAnimators() {
    // Built on the first call, so it does not depend on the initialisation order of statics in
    // other source files.
    static std::vector<Ref<Animator>> live;
    return live;
}

const char* TypeWord(Animator::ParameterType type) {
    switch (type) {
        case Animator::ParameterType::Float:
            return "float";
        case Animator::ParameterType::Int:
            return "int";
        case Animator::ParameterType::Bool:
            return "bool";
    }
    // Reached only by a value outside the enum.
    return "float";
}

// Frame deltas summed in floats fall a hair short of round times; a fade of half a second
// should still end on the thirtieth frame at 60 frames per second.
constexpr float TIME_SLACK = 1e-5f;

// After every OnFrame, routine, scheduled call and tween; before OnLateFrame (rigs).
constexpr int ANIMATION_ORDER = 100;

}  // namespace

// Appends, so an animator that is disabled and enabled again moves to the end of the sampling
// order.
void Animator::OnEnable() {
    LiveAnimators().push_back(Ref<Animator>(this));
}

// Erasing this way keeps the order of the remaining animators.
void Animator::OnDisable() {
    auto& live = LiveAnimators();
    live.erase(
        std::remove_if(live.begin(), live.end(), [this](const Ref<Animator>& r) { return r.Get() == this; }),
        live.end());
}

// Matches values_ to the length of parameters: surplus values are cut and new parameters get their
// defaults, while values already set stay. Bools are stored as exactly 1 or 0, and ints lose their
// fraction, so a default of 2.7 becomes 2 and -2.7 becomes -2.
void Animator::SyncValues() const {
    if (values_.size() > parameters.size()) values_.resize(parameters.size());
    for (std::size_t i = values_.size(); i < parameters.size(); ++i) {
        const Parameter& p = parameters[i];
        float v = p.defaultValue;
        if (p.type == ParameterType::Bool) v = v != 0.0f ? 1.0f : 0.0f;
        if (p.type == ParameterType::Int) v = std::trunc(v);
        values_.push_back(v);
    }
}

// Name and type must both match, so SetFloat on an Int parameter finds nothing. Syncing first
// makes the returned index valid for values_ too.
int Animator::FindParameter(const std::string& name, ParameterType type) const {
    SyncValues();
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name && parameters[i].type == type) return static_cast<int>(i);
    Warn(std::string("no ") + TypeWord(type) + " parameter", name);
    return -1;
}

// The warned_ list remembers each message and name pair, because these lookups can fail again
// every frame and would flood the log.
void Animator::Warn(const std::string& what, const std::string& name) const {
    const std::string key = what + '\n' + name;
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning("Animator on \"", Owner().name, "\": ", what, " \"", name, "\"");
}

bool Animator::HasParameter(const std::string& name) const {
    return std::any_of(parameters.begin(), parameters.end(),
                       [&](const Parameter& p) { return p.name == name; });
}

void Animator::SetFloat(const std::string& name, float value) {
    const int i = FindParameter(name, ParameterType::Float);
    if (i >= 0) values_[i] = value;
}

// The 0 for a missing parameter also reaches RateOf, where it stops playback.
float Animator::GetFloat(const std::string& name) const {
    const int i = FindParameter(name, ParameterType::Float);
    return i >= 0 ? values_[i] : 0.0f;
}

void Animator::SetBool(const std::string& name, bool value) {
    const int i = FindParameter(name, ParameterType::Bool);
    if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = FindParameter(name, ParameterType::Bool);
    return i >= 0 && values_[i] != 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    const int i = FindParameter(name, ParameterType::Int);
    if (i >= 0) values_[i] = static_cast<float>(value);
}

int Animator::GetInteger(const std::string& name) const {
    const int i = FindParameter(name, ParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}

// The range check matters when states has shrunk since the last Advance, which is where current_
// gets reset.
std::string Animator::CurrentStateName() const {
    return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[current_].name
                                                                       : std::string();
}

// The next Sample of each clip looks its targets up again; the playing state and its time carry
// on. A clip whose track list changed needs this too, since a binding holds the targets found
// earlier.
void Animator::Rebind() {
    bindings_.clear();
}

// The first parameter with the state's name decides, whatever its type: IsTrue on a float tests
// for non-zero. An unknown name counts as not holding, so PickState moves on to the next state.
bool Animator::ConditionHolds(const State& state) const {
    if (state.condition == Condition::Always) return true;
    SyncValues();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name != state.parameter) continue;
        const float v = values_[i];
        switch (state.condition) {
            case Condition::IsTrue:
                return v != 0.0f;
            case Condition::IsFalse:
                return v == 0.0f;
            case Condition::Greater:
                return v > state.threshold;
            case Condition::Less:
                return v < state.threshold;
            case Condition::Equals:
                return v == state.threshold;
            case Condition::NotEqual:
                return v != state.threshold;
            case Condition::Always:
                return true;
        }
    }
    Warn("state \"" + state.name + "\" reads an unknown parameter", state.parameter);
    return false;
}

int Animator::PickState() const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (ConditionHolds(states[i])) return static_cast<int>(i);
    return -1;
}

// The factors multiply: speed 1, state speed 2 and a parameter at 0.5 give a rate of 1. A negative
// product runs the clip's time backwards.
float Animator::RateOf(const State& state) const {
    float rate = speed * state.speed;
    if (!speedParameter.empty()) rate *= GetFloat(speedParameter);
    return rate;
}

// Bindings are keyed by the clip's address. The returned reference points into bindings_, so it
// holds only until another clip is bound or Rebind runs.
const Animator::Binding& Animator::BindingFor(const AnimationClip& clip) {
    for (const Binding& b : bindings_)
        if (b.clip == &clip) return b;
    Binding binding;
    binding.clip = &clip;
    for (const AnimationClip::Track& track : clip.tracks) {
        SceneObject* target = nullptr;
        if (track.path.empty() || track.path == ".") {
            target = &Owner();
        } else if (Transform* found = Owner().transform.Find(track.path)) {
            target = &found->Owner();
        } else {
            Warn("clip \"" + clip.name + "\" animates a missing object", track.path);
        }
        // A missing object still takes a null slot, so targets[i] keeps belonging to tracks[i].
        binding.targets.emplace_back(target);
    }
    bindings_.push_back(std::move(binding));
    return bindings_.back();
}

void Animator::Sample(const State& state, float time, float weight) {
    // A state without a clip can still be current and its time runs, but it writes no pose.
    if (!state.clip) return;
    const AnimationClip& clip = *state.clip;
    const Binding& binding = BindingFor(clip);
    // Wrapping happens on this copy only; time_ keeps growing, as StateTime reports it unwrapped.
    const float t = clip.WrapTime(time);
    for (std::size_t i = 0; i < clip.tracks.size() && i < binding.targets.size(); ++i)
        if (SceneObject* target = binding.targets[i].Get())
            AnimationClip::Apply(clip.tracks[i], t, target->transform, weight);
}

// Clocks move before the pick, so a newly chosen state is first shown at time 0 and not one frame
// in.
void Animator::Advance(float dt) {
    const int count = static_cast<int>(states.size());
    // The states list may have become shorter; dropping stale indices keeps the accesses below in
    // range.
    if (current_ >= count) current_ = -1;
    if (previous_ >= count) previous_ = -1;

    if (current_ >= 0) time_ += dt * RateOf(states[current_]);
    if (previous_ >= 0) {
        previousTime_ += dt * RateOf(states[previous_]);
        fadeElapsed_ += dt;
        // Ending the fade here also covers crossfade being set to 0 midway, so the division below
        // never sees a zero.
        if (fadeElapsed_ + TIME_SLACK >= crossfade) previous_ = -1;
    }

    // No matching state keeps the present one playing.
    const int pick = PickState();
    // Picking the playing state again does not restart it. A switch during a fade makes the
    // current state the outgoing one and drops the older one, as only two poses are blended.
    if (pick >= 0 && pick != current_) {
        if (current_ >= 0 && crossfade > 0.0f) {
            previous_ = current_;
            previousTime_ = time_;
            fadeElapsed_ = 0.0f;
        } else {
            previous_ = -1;
        }
        current_ = pick;
        time_ = 0.0f;
    }
    if (current_ < 0) return;

    if (previous_ >= 0) {
        // The outgoing pose first, then the incoming one over it by the fade's progress.
        Sample(states[previous_], previousTime_, 1.0f);
        // With a crossfade of 0.5, 0.25 seconds elapsed gives weight 0.5; the frame of the switch
        // itself gives 0, the pure outgoing pose. Axes that only the outgoing clip animates keep
        // its full pose until the fade ends.
        Sample(states[current_], time_, Mathf::Clamp01(fadeElapsed_ / crossfade));
    } else {
        Sample(states[current_], time_, 1.0f);
    }
}

RUBBLE_RECORD(Animator::Parameter, "Animator.Parameter") {
    type.Field("name", &Animator::Parameter::name);
    type.Field("type", &Animator::Parameter::type);
    type.Field("defaultValue", &Animator::Parameter::defaultValue);
}

RUBBLE_RECORD(Animator::State, "Animator.State") {
    type.Field("name", &Animator::State::name);
    type.Field("clip", &Animator::State::clip);
    type.Field("parameter", &Animator::State::parameter);
    type.Field("condition", &Animator::State::condition);
    type.Field("threshold", &Animator::State::threshold);
    type.Field("speed", &Animator::State::speed);
}

// Registers the per-frame and shutdown systems along with the type. The fields listed are the
// authored settings; playing state such as current_ and time_ is not among them.
RUBBLE_TYPE(Animator, "Animator", engine::Component) {
    Runtime::RegisterSystem(Runtime::Phase::AfterFrame, ANIMATION_ORDER, "animation", [](Runtime&) {
        // Sampling runs no user code, so the list cannot change meanwhile.
        const float dt = Time::DeltaTime();
        for (const Ref<Animator>& ref : LiveAnimators())
            if (Animator* animator = ref.Get()) animator->Advance(dt);
    });
    // Lets go of the Refs at shutdown instead of leaving them to static destruction at exit.
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "animation",
                            [](Runtime&) { LiveAnimators().clear(); });
    RUBBLE_ENUM(Animator::Condition, "Animator.Condition",
                {{"Always", Animator::Condition::Always},
                 {"IsTrue", Animator::Condition::IsTrue},
                 {"IsFalse", Animator::Condition::IsFalse},
                 {"Greater", Animator::Condition::Greater},
                 {"Less", Animator::Condition::Less},
                 {"Equals", Animator::Condition::Equals},
                 {"NotEqual", Animator::Condition::NotEqual}});
    RUBBLE_ENUM(Animator::ParameterType, "Animator.ParameterType",
                {{"Float", Animator::ParameterType::Float},
                 {"Int", Animator::ParameterType::Int},
                 {"Bool", Animator::ParameterType::Bool}});
    type.Field("parameters", &Animator::parameters);
    type.Field("states", &Animator::states);
    type.Field("speed", &Animator::speed);
    type.Field("speedParameter", &Animator::speedParameter);
    type.Field("crossfade", &Animator::crossfade);
    type.Method("Rebind", &Animator::Rebind);
}

}  // namespace engine
