#pragma once
// A list of the live, enabled components of one kind that the renderer walks each frame (so it never
// searches the scene). Components add themselves when enabled and leave when disabled or freed.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class Registry {
  public:
    static std::vector<T*>& items() {
        static std::vector<T*> v;
        return v;
    }
    static void add(T* t, std::size_t& slot) {
        if (slot != kNone) return;
        slot = items().size();
        items().push_back(t);
    }
    static void remove(std::size_t& slot) {
        if (slot == kNone) return;
        auto& v = items();
        v[slot] = v.back();
        v[slot]->registrySlot_ = slot;
        v.pop_back();
        slot = kNone;
    }
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};

}  // namespace engine
