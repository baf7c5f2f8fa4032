#pragma once
// The settings store the game reads and writes. The program opens one and publishes it here; until then
// (and in tests) a store that lives only in memory answers.
#include "engine/platform/SettingsStore.h"

namespace engine {

class Settings {
  public:
    // The published store, or the in-memory one when none is published.
    static SettingsStore& store();
    // Publishes `s` (not owned; it must outlive its use here). Null goes back to the in-memory store.
    static void setStore(SettingsStore* s);
};

}  // namespace engine
