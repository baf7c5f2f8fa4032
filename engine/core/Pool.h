#pragma once
// Memory for scene objects and components: pools by size, in 64-byte steps, each handing out its slots
// one after another. Objects made one after another (the parts of a template's copy, a grid of targets)
// lie one after another, so a frame pass over many components of a kind, or a walk over many objects'
// transforms, reads memory in a steady stride that the processor fetches ahead, instead of hopping
// through everything else the heap holds. A freed slot is the next one its pool hands out.
#include <cstddef>

namespace engine::pool {

// A slot of at least `size` bytes, on a 64-byte boundary or `align` if that is wider (a type's own size
// and alignment, as `new` passes them).
void* take(std::size_t size, std::size_t align = 64);
// Gives back a slot taken with the same size and alignment.
void give(void* p, std::size_t size, std::size_t align = 64) noexcept;

}  // namespace engine::pool
