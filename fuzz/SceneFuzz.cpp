// The scene and template loader. The input is a scene file, loaded against the real templates of the
// content folder, or a template file ({"name": ..., "root": ...}), which joins them from a user content
// folder (taking the place of a shipped one of the same name) and is placed once in a scene. A scene
// that loads is woken and run for a few frames, and a copy of each template it names is built while it
// runs, as weapons and spawners do.
#include <cstddef>
#include <cstdint>
#include <fstream>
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

// Wakes the scene and runs it for a few frames, building a copy of each template named on the way.
void run(std::unique_ptr<engine::Scene> scene, const std::set<std::string>& named) {
    engine::Engine engine;
    engine.setScene(std::move(scene));
    engine.frame(1 / 60.f);
    for (const auto& name : named) engine.scene().instantiate(name);
    for (int i = 0; i < 3; ++i) engine.frame(1 / 60.f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    static const fuzz::ScratchDir user;
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    engine::LoadErrors ignored;
    const bool parsed = engine::parseJson(text, "fuzz", doc, ignored);
    const bool isTemplate = parsed && doc.is_object() && doc.contains("root");

    if (!isTemplate) {
        auto scene = setup.loader.loadText(text, "content/scenes/fuzz.json");
        if (!scene) return 0;
        std::set<std::string> named;
        if (parsed) templatesNamed(doc, named, 8);
        run(std::move(scene), named);
        return 0;
    }

    const auto name = doc.find("name");
    if (name == doc.end() || !name->is_string()) return 0;
    user.clear();
    std::filesystem::create_directories(user.path() / "templates");
    std::ofstream(user.path() / "templates" / "fuzz.json", std::ios::binary) << text;
    engine::SceneLoader loader(ROTOR_SOURCE_CONTENT_DIR, engine::Content::kMaxFileSize, user.path());
    nlohmann::json scene = {{"name", "fuzz"}, {"objects", {{{"template", *name}}}}};
    auto built = loader.loadText(scene.dump(), "content/scenes/fuzz.json");
    if (built) run(std::move(built), {name->get<std::string>()});
    return 0;
}
