#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// Live items of one kind in creation order (by component serial), whatever order they
// were enabled in. Removal leaves a hole that the next read closes, so switching many
// items off in one frame costs no shifting per item.
template <class T>
class RenderList {
public:
    void Add(T* item, uint64_t serial) {
        Entry e{serial, item};
        if (entries_.empty() || entries_.back().serial < serial) {
            entries_.push_back(e);
        } else {
            auto [lo, hi] = EqualRange(serial);
            for (auto it = lo; it != hi; ++it)
                if (it->item == item) return;  // already listed
            auto hole = std::find_if(lo, hi, [](const Entry& x) { return x.item == nullptr; });
            if (hole != hi) {
                hole->item = item;  // its own slot from before it was switched off
                --holes_;
            } else {
                entries_.insert(hi, e);
            }
        }
        dirty_ = true;
    }
    void Remove(T* item, uint64_t serial) {
        auto [lo, hi] = EqualRange(serial);
        for (auto it = lo; it != hi; ++it)
            if (it->item == item) {
                it->item = nullptr;
                ++holes_;
                dirty_ = true;
                return;
            }
    }
    bool Contains(const T* item, uint64_t serial) const {
        auto [lo, hi] = const_cast<RenderList*>(this)->EqualRange(serial);
        for (auto it = lo; it != hi; ++it)
            if (it->item == item) return true;
        return false;
    }
    // The live items in creation order. Valid until the next Add or Remove.
    const std::vector<T*>& Items() const {
        if (dirty_) {
            if (holes_ > 0) {
                entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                              [](const Entry& e) { return e.item == nullptr; }),
                               entries_.end());
                holes_ = 0;
            }
            items_.clear();
            items_.reserve(entries_.size());
            for (const Entry& e : entries_) items_.push_back(e.item);
            dirty_ = false;
        }
        return items_;
    }
    size_t Size() const { return entries_.size() - holes_; }
    void Clear() {
        entries_.clear();
        items_.clear();
        holes_ = 0;
        dirty_ = false;
    }

private:
    struct Entry {
        uint64_t serial;
        T* item;
    };
    using Iter = typename std::vector<Entry>::iterator;
    std::pair<Iter, Iter> EqualRange(uint64_t serial) {
        auto lo = std::lower_bound(entries_.begin(), entries_.end(), serial,
                                   [](const Entry& e, uint64_t s) { return e.serial < s; });
        auto hi = lo;
        while (hi != entries_.end() && hi->serial == serial) ++hi;
        return {lo, hi};
    }

    mutable std::vector<Entry> entries_;
    mutable std::vector<T*> items_;
    mutable size_t holes_ = 0;
    mutable bool dirty_ = false;
};

}  // namespace engine
