#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"

namespace engine {

class SceneObject;

// Plays keyed clips on the transforms below its object, chosen by named parameters that
// game code sets (SetBool("IsAttacking", true), SetFloat("AnimSpeedMul", 0.5f)).
//
// The states are tried in order every frame and the first whose condition holds plays; a
// state with the condition Always is the fallback, so it goes last. Switching states
// restarts the new clip from its beginning, optionally cross-fading over `crossfade`
// seconds. A float parameter named by `speedParameter` scales the playback speed.
//
// Animators are sampled once per frame after every OnFrame, routine and tween and before
// OnLateFrame, so parameters set during the frame show in the same frame and rigs
// (OnLateFrame) see the animated pose.
class Animator : public Component {
public:
    static void RegisterType();
    enum class ParameterType { Float = 0, Int = 1, Bool = 2 };

    // A parameter designers declare; only declared parameters can be set.
    struct Parameter {
        RUBBLE_RECORD_MARK;
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0.0f;  // bools: non-zero is true
    };

    enum class Condition {
        Always = 0,
        IsTrue = 1,   // a bool parameter is true
        IsFalse = 2,  // a bool parameter is false
        Greater = 3,  // a float or int parameter is above the threshold
        Less = 4,     // ... below the threshold
        Equals = 5,   // an int parameter equals the threshold
        NotEqual = 6,
    };

    struct State {
        RUBBLE_RECORD_MARK;
        std::string name;
        AnimationClip* clip = nullptr;
        std::string parameter;  // the parameter the condition reads
        Condition condition = Condition::Always;
        float threshold = 0.0f;
        float speed = 1.0f;  // this state's own speed factor
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying the speed; "" for none
    float crossfade = 0.0f;      // seconds of blending when the state changes; 0 switches at once

    // Parameter access by name. Unknown names (or a parameter of another type) change
    // nothing, read as 0 / false, and log one warning per animator and name.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // The playing state (-1 / "" before the first sample or without states).
    int CurrentStateIndex() const { return current_; }
    std::string CurrentStateName() const;
    // Seconds into the playing state's clip, before wrapping, at this animator's speeds.
    float StateTime() const { return time_; }
    bool IsCrossfading() const { return previous_ >= 0; }
    // Resolves the clips' track paths again (after the animated hierarchy changed).
    void Rebind();

    // Advances by dt seconds and writes the pose; the frame loop calls it for every
    // active and enabled animator.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        const AnimationClip* clip = nullptr;
        std::vector<Ref<SceneObject>> targets;  // one per track; null when the path is missing
    };

    int FindParameter(const std::string& name, ParameterType type) const;
    void Warn(const std::string& what, const std::string& name) const;
    void SyncValues() const;
    bool ConditionHolds(const State& state) const;
    int PickState() const;
    float RateOf(const State& state) const;
    const Binding& BindingFor(const AnimationClip& clip);
    void Sample(const State& state, float time, float weight);

    mutable std::vector<float> values_;  // one per parameter, filled from the defaults on first use
    mutable std::vector<std::string> warned_;
    std::vector<Binding> bindings_;
    int current_ = -1;
    float time_ = 0.0f;
    int previous_ = -1;  // the state fading out, while cross-fading
    float previousTime_ = 0.0f;
    float fadeElapsed_ = 0.0f;
};

}  // namespace engine
