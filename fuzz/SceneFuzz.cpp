// The scene and template loader: the input is a scene file, loaded against the real templates of the
// content folder. A scene that loads is woken and run for a few frames, and a copy of each template it
// names is built while it runs, as weapons and spawners do.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/JsonFile.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Model.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameTypes.h"

namespace {

struct Setup {
    Setup() {
        fuzz::quietLog();
        engine::Screen::set(1280, 720);
        engine::registerEngineComponents();
        game::registerGameComponents();
        settings = engine::SettingsStore::openInMemory();
        engine::Settings::setStore(settings.get());
        engine::ModelLibrary::instance().setDirectory(std::string(ROTOR_SOURCE_CONTENT_DIR) + "/models");
    }
    std::unique_ptr<engine::SettingsStore> settings;
    engine::SceneLoader loader{ROTOR_SOURCE_CONTENT_DIR};
};

// The template names a document's instances use, at most `limit` of them.
void templatesNamed(const nlohmann::json& j, std::set<std::string>& out, std::size_t limit) {
    if (out.size() >= limit) return;
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "template" && value.is_string())
                out.insert(value.get<std::string>());
            else
                templatesNamed(value, out, limit);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) templatesNamed(e, out, limit);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto scene = setup.loader.loadText(text, "content/scenes/fuzz.json");
    if (!scene) return 0;

    nlohmann::json doc;
    engine::LoadErrors ignored;
    std::set<std::string> named;
    if (engine::parseJson(text, "fuzz", doc, ignored)) templatesNamed(doc, named, 8);

    engine::Engine engine;
    engine.setScene(std::move(scene));
    engine.frame(1 / 60.f);
    for (const auto& name : named) engine.scene().instantiate(name);
    for (int i = 0; i < 3; ++i) engine.frame(1 / 60.f);
    return 0;
}
