// The settings store opening a damaged file: the input is the file's bytes. Whatever it holds, opening
// must neither crash nor leak, and the store must then take a write and read it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchDir dir;
    const std::string path = (dir.path() / "settings.db").string();
    dir.clear();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        auto store = engine::SettingsStore::open(path);
        for (const auto& [key, value] : store->all()) {
            const bool same = value.kind == engine::SettingsValue::Kind::Int
                                  ? store->getInt(key) == value.intValue
                                  : store->getString(key) == value.stringValue;
            if (!same) std::abort();
        }
        store->setInt("MaxLevel", 3);
        store->setString("level1Status", "unlock");
        if (store->getInt("MaxLevel") != 3 || store->getString("level1Status") != "unlock") std::abort();
    }
    return 0;
}
