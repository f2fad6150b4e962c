#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    uint32_t freeHead = 0;
    uint32_t live = 0;
};

SlotTable& Table() {
    // Never destroyed: objects that live for the process (cached data assets) are freed by
    // exit handlers of other libraries, which may run after this one's.
    static SlotTable* table = new SlotTable;
    return *table;
}
}  // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (t.freeHead != 0) {
        index = t.freeHead;
        t.freeHead = t.slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    t.live++;
    handle_ = Handle{index, t.slots[index].generation};
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& slot = t.slots[handle_.index];
    slot.object = nullptr;
    slot.generation++;
    slot.nextFree = t.freeHead;
    t.freeHead = handle_.index;
    t.live--;
}

Object* Object::Resolve(Handle handle) {
    if (handle.index == 0) return nullptr;
    const SlotTable& t = Table();
    if (handle.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

uint32_t Object::LiveCount() { return Table().live; }

}  // namespace engine
