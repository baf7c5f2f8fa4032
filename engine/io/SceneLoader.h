#pragma once
// Scene and template files (the full format, with examples, is in engine/io/FORMAT.md).
//
//   scene file     {"name": "flight test", "objects": [object or instance, ...]}
//   template file  {"name": "bullet_normal", "root": object or instance}
//   object         {"name": "Player", "tag": "Player", "layer": "Player", "position": [x, y, z],
//                   "rotation": [pitch, yaw, roll] (Euler degrees), "scale": [x, y, z], "active": true,
//                   "components": [{"type": "ClassName", "<field>": value, ..., "enabled": true}],
//                   "children": [object or instance, ...]}
//   instance       {"template": "bullet_normal", <object keys, which change the copy's root>,
//                   "override": {"child/path": {<object keys>}}}
//
// Copies of a template are named name + "(Clone)" unless the instance gives a "name". In an instance,
// a component entry whose type the object already has sets fields on its first component of that type;
// other types add a component; "children" add children.
// Field values are read through each class's registered fields. References are object paths: inside a
// template copy a path is looked up in the copy first (relative to its root, or starting with the root's
// name; a plain name may be any object of the copy), then in the scene (a path from the scene root, or a
// plain name that only one object has).
// Any problem (unknown type or field, wrong value, unresolved reference, ...) is logged as
// "file: /json/pointer: message", every problem found is reported, and no scene is returned.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/io/Content.h"
#include "engine/io/LoadErrors.h"
#include "engine/io/TemplateLibrary.h"

namespace engine {

class Engine;

class SceneLoader {
  public:
    // Indexes the content folder; files that cannot be indexed are logged as errors.
    explicit SceneLoader(const std::filesystem::path& contentDir,
                         std::uintmax_t maxFileSize = Content::kMaxFileSize);
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // A fresh scene named `sceneName` whose templates come from this loader (which must outlive it);
    // null, with every problem logged, when anything is wrong. Its objects wake in the engine's next
    // creation step.
    std::unique_ptr<Scene> load(const std::string& sceneName);
    // The same for the text of a scene file that is not in the content folder (the fuzzer, tools); its
    // problems are named under `display` and kept in lastErrors().
    std::unique_ptr<Scene> loadText(const std::string& text, const std::string& display);
    // Loads every scene and checks every template; the problems found (empty when all is sound).
    std::vector<std::string> validateAll();
    // The problems of the last load() (empty after a good one).
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }

    const Content& content() const { return content_; }
    TemplateLibrary& templates() { return templates_; }

  private:
    std::unique_ptr<Scene> build(const std::string& sceneName, LoadErrors& errors);
    std::unique_ptr<Scene> buildDocument(const std::string& sceneName, const nlohmann::json& doc,
                                         const std::string& display, LoadErrors& errors);

    Content content_;
    TemplateLibrary templates_;
    std::vector<std::string> lastErrors_;
};

// Makes the engine's scene loads (requestLoad / loadNow) go through `loader`, which must outlive it.
void installSceneLoader(Engine& engine, SceneLoader& loader);

}  // namespace engine
