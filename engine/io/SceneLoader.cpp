#include "engine/io/SceneLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/BuildPlan.h"
#include "engine/io/JsonFile.h"

namespace engine {

SceneLoader::SceneLoader(const std::filesystem::path& contentDir, std::uintmax_t maxFileSize)
    : content_(contentDir, maxFileSize), templates_(content_) {
    content_.indexErrors().log();
}

std::unique_ptr<Scene> SceneLoader::load(const std::string& sceneName) {
    LoadErrors errors;
    auto scene = build(sceneName, errors);
    if (!errors.empty()) {
        errors.log();
        // The scene asked for may be one of the files that could not be read (logged when indexed).
        if (!content_.scene(sceneName)) errors.append(content_.indexErrors());
        lastErrors_ = errors.report();
        return nullptr;
    }
    lastErrors_.clear();
    return scene;
}

std::unique_ptr<Scene> SceneLoader::build(const std::string& sceneName, LoadErrors& errors) {
    const Content::File* file = content_.scene(sceneName);
    if (!file) {
        std::string message = "no scene named \"" + sceneName + "\"";
        if (!content_.indexErrors().empty())
            message +=
                str(" (", content_.indexErrors().count(), " content problems were logged at start-up)");
        errors.add("content/scenes", "", message);
        return nullptr;
    }
    if (!file->problem.empty()) errors.addLine(file->problem);
    return buildDocument(sceneName, file->doc, file->display, errors);
}

std::unique_ptr<Scene> SceneLoader::loadText(const std::string& text, const std::string& display) {
    LoadErrors errors;
    nlohmann::json doc;
    std::unique_ptr<Scene> scene;
    if (parseJson(text, display, doc, errors)) {
        if (!doc.is_object()) {
            errors.add(display, "", "expected an object");
        } else {
            const auto name = doc.find("name");
            scene = buildDocument(name != doc.end() && name->is_string() ? name->get<std::string>() : display,
                                  doc, display, errors);
        }
    }
    lastErrors_ = errors.report();
    if (!errors.empty()) return nullptr;
    return scene;
}

std::unique_ptr<Scene> SceneLoader::buildDocument(const std::string& sceneName, const nlohmann::json& doc,
                                                  const std::string& display, LoadErrors& errors) {
    auto scene = std::make_unique<Scene>(sceneName);
    scene->setTemplateSource(&templates_);
    try {
        std::vector<io::ObjectPlan> roots;
        io::Planner planner(templates_, errors);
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
            roots.resize(value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                planner.object(value[i], display, "/objects/" + std::to_string(i), roots[i]);
        }
        // Build even after planning problems: reading the field values finds the rest.
        io::Builder builder(*scene, templates_, errors, io::BuildMode::Scene);
        for (const auto& plan : roots) builder.build(plan, nullptr);
        builder.resolve();
    } catch (const nlohmann::json::exception& e) {
        errors.add(display, "", e.what());
    }
    if (!errors.empty()) return nullptr;
    return scene;
}

std::vector<std::string> SceneLoader::validateAll() {
    LoadErrors errors;
    errors.append(content_.indexErrors());
    for (const auto& [name, file] : content_.scenes()) build(name, errors);
    for (const auto& name : templates_.names()) errors.append(templates_.check(name));
    return errors.report();
}

void installSceneLoader(Engine& engine, SceneLoader& loader) {
    engine.setSceneFactory([&loader](const std::string& name) { return loader.load(name); });
}

}  // namespace engine
