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
    // Colliders (bodies among them) that overlap where a scene starts push on each other all at once;
    // a scene with more such pairs than this is refused. The levels have at most six.
    static constexpr std::size_t kMaxOverlapsAtStart = 500;

    // Indexes the content folder, and the user folder when given (its scenes and templates take the
    // place of the shipped ones of the same name); files that cannot be indexed are logged as errors.
    explicit SceneLoader(const std::filesystem::path& contentDir,
                         std::uintmax_t maxFileSize = Content::kMaxFileSize,
                         const std::filesystem::path& userDir = {});
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // A fresh scene named `sceneName` whose templates come from this loader (which must outlive it);
    // null, with every problem logged, when anything is wrong. Its objects wake in the engine's next
    // creation step.
    std::unique_ptr<Scene> load(const std::string& sceneName);
    // Reads both folders again from disk (files added, changed or removed since) and builds `sceneName`
    // from that reading. When it builds, the loader keeps the new reading for every later load (scenes
    // built before keep the templates they were built with); when it does not, nothing changes and
    // lastErrors() has every problem.
    std::unique_ptr<Scene> reloadFromDisk(const std::string& sceneName);
    // Builds a scene from the text of a scene file that is not in the content folder (the fuzzer, tools),
    // with the loader's templates; its problems are named under `display` and kept in lastErrors().
    std::unique_ptr<Scene> loadText(const std::string& text, const std::string& display);
    // Frees the readings that reloads replaced; only once no scene built before the last reload is left.
    void releaseReplacedReadings() { retired_.clear(); }
    // Loads every scene and checks every template; the problems found (empty when all is sound).
    std::vector<std::string> validateAll();
    // The problems of the last load() (empty after a good one).
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }

    const Content& content() const { return reading_->content; }
    TemplateLibrary& templates() { return reading_->templates; }

  private:
    // One reading of the folders: the index and the templates planned from it.
    struct Reading {
        Reading(const std::filesystem::path& contentDir, std::uintmax_t maxFileSize,
                const std::filesystem::path& userDir)
            : content(contentDir, maxFileSize, userDir), templates(content) {}
        Content content;
        TemplateLibrary templates;
    };
    static std::unique_ptr<Scene> build(Reading& reading, const std::string& sceneName, LoadErrors& errors);
    static std::unique_ptr<Scene> buildDocument(Reading& reading, const std::string& sceneName,
                                                const nlohmann::json& doc, const std::string& display,
                                                LoadErrors& errors);
    std::unique_ptr<Scene> loadFrom(Reading& reading, const std::string& sceneName);

    std::unique_ptr<Reading> reading_;
    // Earlier readings, kept for the scenes that were built from them.
    std::vector<std::unique_ptr<Reading>> retired_;
    std::vector<std::string> lastErrors_;
};

// What a reload of the running scene found.
struct ReloadResult {
    bool reloaded = false;              // the new scene runs; else the old one was kept
    std::vector<std::string> problems;  // every problem found ("file: /json/pointer: message")
};
// Reloads the engine's running scene from disk through `loader` (see reloadFromDisk) and, when it
// builds, makes it the running scene at once. Call it between frames.
ReloadResult reloadRunningScene(Engine& engine, SceneLoader& loader);

// Makes the engine's scene loads (requestLoad / loadNow) go through `loader`, which must outlive it.
void installSceneLoader(Engine& engine, SceneLoader& loader);

}  // namespace engine
