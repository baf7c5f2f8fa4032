#pragma once
// Hints for loops over many scattered objects: fetch some of an object's 64-byte lines into the caches a
// few iterations before they are read. A hint only: it never faults and changes no result.
#include <initializer_list>

namespace engine {

inline void fetchLines(const void* p, std::initializer_list<int> lines) {
    for (int l : lines) __builtin_prefetch(static_cast<const char*>(p) + 64 * l);
}

}  // namespace engine
