/*
 * Turns scene documents into Scene objects, by name from the content index or directly from text.
 * Loading looks the file up, gets its parsed document, plans the objects and builds them, with one
 * LoadErrors passed through every step; a single error means no scene is returned. The index and
 * the template library live together in a Reading, which built scenes point into. Reloading
 * therefore makes a new Reading and retires the old one until the running scene has been replaced.
 */
#include "engine/io/SceneLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/BuildPlan.h"
#include "engine/io/JsonFile.h"

namespace engine {

SceneLoader::SceneLoader(const std::filesystem::path& contentDir, std::uintmax_t maxFileSize,
                         const std::filesystem::path& userDir)
    : reading_(std::make_unique<Reading>(contentDir, maxFileSize, userDir)) {
    reading_->content.indexErrors().log();
}

std::unique_ptr<Scene> SceneLoader::load(const std::string& sceneName) {
    return loadFrom(*reading_, sceneName);
}

std::unique_ptr<Scene> SceneLoader::reloadFromDisk(const std::string& sceneName) {
    const Content& old = reading_->content;
    // A new index is needed because the current one keeps documents it has already parsed and
    // would not notice edits on disk.
    auto fresh = std::make_unique<Reading>(old.root(), old.maxFileSize(), old.userRoot());
    fresh->content.indexErrors().log();
    auto scene = loadFrom(*fresh, sceneName);
    // On failure the new reading is dropped and the current one stays in use, so the running scene
    // is unaffected.
    if (!scene) return nullptr;
    // The old reading is kept, not destroyed, because the running scene was given a pointer to its
    // templates. releaseReplacedReadings() is for when that scene has gone.
    retired_.push_back(std::move(reading_));
    reading_ = std::move(fresh);
    return scene;
}

std::unique_ptr<Scene> SceneLoader::loadFrom(Reading& reading, const std::string& sceneName) {
    LoadErrors errors;
    auto scene = build(reading, sceneName, errors);
    if (!errors.empty()) {
        // Logged before the index errors are merged in, since those went to the log when the
        // content was indexed.
        errors.log();
        // The scene asked for may be one of the files that could not be read (logged when indexed).
        if (!reading.content.scene(sceneName)) errors.append(reading.content.indexErrors());
        lastErrors_ = errors.report();
        return nullptr;
    }
    lastErrors_.clear();
    return scene;
}

std::unique_ptr<Scene> SceneLoader::build(Reading& reading, const std::string& sceneName,
                                          LoadErrors& errors) {
    const Content& content = reading.content;
    const Content::File* file = content.scene(sceneName);
    if (!file) {
        std::string message = "no scene named \"" + sceneName + "\"";
        if (!content.indexErrors().empty())
            message += str(" (", content.indexErrors().count(), " content problems were logged at start-up)");
        errors.add("content/scenes", "", message);
        return nullptr;
    }
    // A name claimed twice already rules the scene out, but its document is still read and built
    // so that its other errors are reported in the same run.
    if (!file->problem.empty()) errors.addLine(file->problem);
    const nlohmann::json* doc = content.document(*file, errors);
    if (!doc) return nullptr;
    return buildDocument(reading, sceneName, *doc, file->display, errors);
}

// Templates come from the current reading. Errors are left in lastErrors_ and are not logged here,
// unlike in load().
std::unique_ptr<Scene> SceneLoader::loadText(const std::string& text, const std::string& display) {
    LoadErrors errors;
    nlohmann::json doc;
    std::unique_ptr<Scene> scene;
    if (parseJson(text, display, doc, errors)) {
        if (!doc.is_object()) {
            errors.add(display, "", "expected an object");
        } else {
            const auto name = doc.find("name");
            // Without a string "name", the display text serves as the scene's name.
            scene = buildDocument(*reading_,
                                  name != doc.end() && name->is_string() ? name->get<std::string>() : display,
                                  doc, display, errors);
        }
    }
    lastErrors_ = errors.report();
    if (!errors.empty()) return nullptr;
    return scene;
}

std::unique_ptr<Scene> SceneLoader::buildDocument(Reading& reading, const std::string& sceneName,
                                                  const nlohmann::json& doc, const std::string& display,
                                                  LoadErrors& errors) {
    TemplateLibrary& templates = reading.templates;
    auto scene = std::make_unique<Scene>(sceneName);
    // The scene gets the address of the reading's library, so the reading has to outlive the
    // scene.
    scene->setTemplateSource(&templates);
    try {
        std::vector<io::ObjectPlan> roots;
        io::Planner planner(templates, errors);
        for (auto& [key, value] : doc.items()) {
            if (key == "name") continue;
            if (key != "objects") {
                errors.add(display, "/" + jsonPointerToken(key), "unknown key \"" + key + "\"");
                continue;
            }
            if (!value.is_array()) {
                errors.add(display, "/objects", "expected an array of objects");
                continue;
            }
            // Sized up front so that roots[i] belongs to /objects/i and the planner can fill each
            // plan in place.
            roots.resize(value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                planner.object(value[i], display, "/objects/" + std::to_string(i), roots[i]);
        }
        // Build even after planning problems: reading the field values finds the rest.
        io::Builder builder(*scene, templates, errors, io::BuildMode::Scene);
        for (const auto& plan : roots) builder.build(plan, nullptr);
        // Runs once, after the last root is built; an error it reports still rejects the scene
        // below.
        builder.resolve();
    } catch (const nlohmann::json::exception& e) {
        // A JSON access that throws ends the work on this scene and becomes an error for the whole
        // file, without a path.
        errors.add(display, "", e.what());
    }
    // The list may hold errors from before this call, and those reject the scene as well.
    if (!errors.empty()) return nullptr;
    return scene;
}

std::vector<std::string> SceneLoader::validateAll() {
    LoadErrors errors;
    errors.append(reading_->content.indexErrors());
    // The scenes are built only for their errors and then thrown away. Because one list is shared,
    // a problem that several scenes report in the same words appears once. A shipped scene
    // replaced by a user file is not in the index and is not checked.
    for (const auto& [name, file] : reading_->content.scenes()) build(*reading_, name, errors);
    for (const auto& name : reading_->templates.names()) errors.append(reading_->templates.check(name));
    return errors.report();
}

ReloadResult reloadRunningScene(Engine& engine, SceneLoader& loader) {
    ReloadResult r;
    // A running scene without a name cannot be looked up again, so it is treated like having none.
    const std::string name = engine.hasScene() ? engine.loadedSceneName() : std::string();
    if (name.empty()) {
        r.problems.push_back("no scene is running");
        return r;
    }
    auto scene = loader.reloadFromDisk(name);
    if (!scene) {
        // setScene() has not been called yet, so the engine goes on with the scene it has.
        r.problems = loader.lastErrors();
        return r;
    }
    // A scene that builds may still sit beside files that do not: say so too.
    r.problems = loader.content().indexErrors().report();
    engine.setScene(std::move(scene));
    // The scene that ended was the last one built from the older readings.
    loader.releaseReplacedReadings();
    r.reloaded = true;
    return r;
}

void installSceneLoader(Engine& engine, SceneLoader& loader) {
    // The factory captures the loader by reference, so the loader must live as long as the engine
    // may call it.
    engine.setSceneFactory([&loader](const std::string& name) { return loader.load(name); });
}

}  // namespace engine
