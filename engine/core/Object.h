#pragma once

#include <cstdint>

namespace engine {

// Opaque identity of a live engine object: a slot index plus the generation the slot
// had when the object took it. A freed slot bumps its generation, so stale handles
// resolve to nothing instead of to whatever reused the slot.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

// Base of everything a Ref can point at: scene objects, components, data assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }
    // Resolves a handle; null when the object has been freed.
    static Object* Resolve(Handle handle);
    // Number of live objects in the process (for diagnostics and leak checks in tests).
    static uint32_t LiveCount();

private:
    Handle handle_;
};

}  // namespace engine
