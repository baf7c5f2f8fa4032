/*
 * Keeps one process-wide pointer to the published settings store, and answers with a memory-only
 * store, made on first use, while that pointer is null.
 */
#include "engine/platform/Settings.h"

#include <memory>

namespace engine {

namespace {

SettingsStore*& published() {
    static SettingsStore* s = nullptr;
    return s;
}

SettingsStore& inMemory() {
    static std::unique_ptr<SettingsStore> s = SettingsStore::openInMemory();
    return *s;
}

}  // namespace

SettingsStore& Settings::store() {
    SettingsStore* s = published();
    return s ? *s : inMemory();
}

void Settings::setStore(SettingsStore* s) {
    published() = s;
}

}  // namespace engine
