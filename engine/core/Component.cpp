/*
 * Connects a component to its owner object and to the current Runtime. Enabling goes to the
 * Runtime itself, while routines and delayed calls go to its scheduler, which receives the
 * component along with each request. Type names come from an installed hook first, then from the
 * C++ type.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
std::string (*g_typeNamer)(const Component&) = nullptr;
}

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return owner_->transform;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the checks below, so the choice is kept even when the component is not created
    // yet or its object is inactive, and the Runtime is not called.
    enabled_ = enabled;
    if (!owner_ || !owner_->ActiveInHierarchy() || !created_) return;
    Runtime& rt = Runtime::Current();
    if (enabled) {
        rt.EnableComponent(*this);
    } else {
        rt.DisableComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    // Tests enableCalled_, not enabled_: setting the flag alone does not make this true.
    return enableCalled_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetTypeNamer(std::string (*namer)(const Component&)) {
    g_typeNamer = namer;
}

std::string Component::TypeName() const {
    if (g_typeNamer) {
        // An empty name from the hook falls through to the C++ type name.
        std::string n = g_typeNamer(*this);
        if (!n.empty()) return n;
    }
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it must be released with free. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : typeid(*this).name();
    // Keeps what follows the last "::", so "engine::Light" becomes "Light".
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

RoutineId Component::StartRoutine(Routine routine) {
    return Runtime::Current().GetScheduler().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    Runtime::Current().GetScheduler().StopRoutine(*this, id);
}
void Component::StopAllRoutines() {
    Runtime::Current().GetScheduler().StopAllRoutines(*this);
}
void Component::CallAfter(float delay, std::function<void()> fn) {
    Runtime::Current().GetScheduler().CallAfter(*this, delay, std::move(fn));
}
void Component::CancelCalls() {
    Runtime::Current().GetScheduler().CancelCalls(*this);
}

}  // namespace engine
