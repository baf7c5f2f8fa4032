#pragma once
// Pins for the engine's own memory layouts: where a class's comment says what lies in which 64-byte line,
// a static_assert holds it to that, so that a new member cannot quietly move the hot ones apart.
//
// The pins sit in a static member function of the class (never called: the asserts are checked as the class
// is compiled, and there they see its private members). The classes are not standard layout (a vtable,
// private members), where offsetof is only conditionally supported; GCC and Clang give it for any class
// without virtual bases, so their warning is switched off around the pins. The layouts are those of 64-bit
// builds; elsewhere the pins are left out.
#include <cstddef>
#include <cstdint>

#if UINTPTR_MAX > 0xFFFFFFFFu
#define ENGINE_LAYOUT_PINNED 1
#else
#define ENGINE_LAYOUT_PINNED 0
#endif

#define ENGINE_LAYOUT_PINS_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define ENGINE_LAYOUT_PINS_END _Pragma("GCC diagnostic pop")
