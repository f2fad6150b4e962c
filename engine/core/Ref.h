#pragma once

#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A weak reference to an engine object. Resolves to the object while it lives and to
// null once it has been freed; never dangles across destruction or scene switches.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->GetHandle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    // True when a target was ever set, alive or not.
    bool IsSet() const { return handle_.index != 0; }
    void Reset() { handle_ = Handle{}; }
    Handle GetHandle() const { return handle_; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    Handle handle_;
};

}  // namespace engine
