#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/CodecFwd.h"
#include "engine/reflect/MethodArg.h"

namespace engine {

class TypeInfo;
struct MethodInfo;

// A designer-bound list of calls, invoked in order: each binding names a target object, a
// component type (none for the object itself), a registered method and an optional argument.
// Code may add listeners too; they run after the bindings.
class EventList {
public:
    struct Binding {
        Ref<Object> target;
        const TypeInfo* type = nullptr;
        const MethodInfo* method = nullptr;
        MethodArg arg;
        bool hasArg = false;
    };

    void Invoke() const { Invoke(MethodArg{}); }
    // A binding without its own argument receives the dynamic one.
    void Invoke(const MethodArg& dynamicArg) const;
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void AddBinding(Binding b) { bindings_.push_back(std::move(b)); }
    void Clear() {
        bindings_.clear();
        listeners_.clear();
    }
    size_t Count() const { return bindings_.size() + listeners_.size(); }
    bool Empty() const { return Count() == 0; }
    const std::vector<Binding>& Bindings() const { return bindings_; }

private:
    std::vector<Binding> bindings_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct Codec<EventList> {
    static bool Read(const Json& v, EventList& out, ReadContext& ctx);
    static Json Write(const EventList& v, const WriteContext& ctx);
    static void Copy(const EventList& from, EventList& to, const CloneContext& ctx);
};

}  // namespace engine
