/*
 * Builds scenes from JSON all or nothing: problems gather in one LoadErrors, and a scene is handed
 * out only while that list is empty. Named scenes pass through build, which finds their document,
 * while loadText parses its own; both meet in buildDocument, which plans the objects, builds them,
 * resolves references and then counts overlapping colliders. Documents and templates live in a
 * Reading, and each scene holds a pointer into its Reading's templates. A replaced Reading is
 * therefore parked in retired_ until the scenes built from it are gone.
 */
#include "engine/io/SceneLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/BuildPlan.h"
#include "engine/io/JsonFile.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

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
    // A separate Reading is filled while the current one stays in place, so a failed build can
    // return early and leave loader and running scene untouched.
    auto fresh = std::make_unique<Reading>(old.root(), old.maxFileSize(), old.userRoot());
    fresh->content.indexErrors().log();
    auto scene = loadFrom(*fresh, sceneName);
    if (!scene) return nullptr;
    // The old reading must be parked before reading_ is assigned: the assignment would otherwise
    // destroy templates that scenes built earlier still point to.
    retired_.push_back(std::move(reading_));
    reading_ = std::move(fresh);
    return scene;
}

std::unique_ptr<Scene> SceneLoader::loadFrom(Reading& reading, const std::string& sceneName) {
    LoadErrors errors;
    auto scene = build(reading, sceneName, errors);
    // The error list decides, not the pointer. It is logged before index problems are appended,
    // since those were already logged when the folder was indexed.
    if (!errors.empty()) {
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
    // Reading goes on after a name problem so that errors in the document itself are reported too;
    // the entry in `errors` already ensures the scene is refused.
    if (!file->problem.empty()) errors.addLine(file->problem);
    const nlohmann::json* doc = content.document(*file, errors);
    if (!doc) return nullptr;
    return buildDocument(reading, sceneName, *doc, file->display, errors);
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
            // A missing or non-string "name" is not an error here: the scene is then called by
            // `display`.
            scene = buildDocument(*reading_,
                                  name != doc.end() && name->is_string() ? name->get<std::string>() : display,
                                  doc, display, errors);
        }
    }
    // Unlike loadFrom, this only keeps the problems for lastErrors() and does not log them.
    lastErrors_ = errors.report();
    if (!errors.empty()) return nullptr;
    return scene;
}

namespace {

// The pairs of colliders whose bounding spheres overlap where the scene starts, one of them at least on
// a body (two still colliders never push on each other); counting stops past `stopAfter`. Meshes and
// height fields (the ground, the sea) are left out: everything rests on them.
std::size_t overlapsAtStart(const Scene& scene, std::size_t stopAfter) {
    struct Ball {
        Vec3 centre;
        float radius;
        bool body;
    };
    std::vector<Ball> balls;
    std::vector<const SceneObject*> open;
    for (const SceneObject* root : scene.roots()) open.push_back(root);
    // Walks the object trees with an explicit stack; the visiting order does not matter because
    // the balls are sorted afterwards.
    while (!open.empty()) {
        const SceneObject* o = open.back();
        open.pop_back();
        for (const SceneObject* child : o->children()) open.push_back(child);
        for (const auto& component : o->components()) {
            const auto* c = dynamic_cast<const Collider*>(component.get());
            if (!c) continue;
            const Transform& t = o->transform();
            // Mirrored (negative) scales count by their size, otherwise `most` could come out too
            // small or negative.
            const Vec3 scale = glm::abs(t.lossyScale());
            const float most = std::max({scale.x, scale.y, scale.z});
            // Stays negative for collider types not handled below, which are then skipped.
            float r = -1;
            // Half the scaled diagonal, which holds the box however it is turned: size (2, 2, 1)
            // at scale 1 gives 0.5 * 3 = 1.5.
            if (const auto* box = dynamic_cast<const BoxCollider*>(c))
                r = 0.5f * glm::length(box->size * scale);
            if (const auto* sphere = dynamic_cast<const SphereCollider*>(c))
                r = std::abs(sphere->radius) * most;
            // Half the height plus the radius, times the largest scale, so the sphere may be
            // larger than the capsule: height 2 and radius 0.5 at scale 2 give (1 + 0.5) * 2 = 3.
            if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c))
                r = (0.5f * std::abs(capsule->height) + std::abs(capsule->radius)) * most;
            if (r < 0) continue;
            balls.push_back(
                {t.transformPoint(c->center), r, o->getComponentInParent<RigidBody>() != nullptr});
        }
    }
    // Sweep along x: only balls whose x extents meet are compared.
    std::sort(balls.begin(), balls.end(),
              [](const Ball& a, const Ball& b) { return a.centre.x - a.radius < b.centre.x - b.radius; });
    std::size_t pairs = 0;
    // The balls are sorted by their left edge, so the first one starting past `end` rules out all
    // later ones. With radius 1 and centres at x = 0, 1.5 and 3, the first ball ends at 1: it is
    // compared with the second (starts at 0.5) and stops at the third (starts at 2).
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const float end = balls[i].centre.x + balls[i].radius;
        for (std::size_t j = i + 1; j < balls.size() && balls[j].centre.x - balls[j].radius <= end; ++j) {
            if (!balls[i].body && !balls[j].body) continue;
            const float reach = balls[i].radius + balls[j].radius;
            const Vec3 d = balls[i].centre - balls[j].centre;
            // Squared distances avoid a root, and spheres that just touch do not count. The early
            // return gives stopAfter + 1, which tells the caller the limit was passed, not the
            // full number of pairs.
            if (glm::dot(d, d) < reach * reach && ++pairs > stopAfter) return pairs;
        }
    }
    return pairs;
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::buildDocument(Reading& reading, const std::string& sceneName,
                                                  const nlohmann::json& doc, const std::string& display,
                                                  LoadErrors& errors) {
    TemplateLibrary& templates = reading.templates;
    auto scene = std::make_unique<Scene>(sceneName);
    // The scene keeps this pointer, so the Reading that owns the library has to outlive it.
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
            // Sized up front so that plan i belongs to /objects/i and is filled in place.
            roots.resize(value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                planner.object(value[i], display, "/objects/" + std::to_string(i), roots[i]);
        }
        // Build even after planning problems: reading the field values finds the rest.
        io::Builder builder(*scene, templates, errors, io::BuildMode::Scene);
        // All objects are built before resolve() runs, so a reference may name an object that
        // comes later in the file.
        for (const auto& plan : roots) builder.build(plan, nullptr);
        builder.resolve();
        // Overlaps are counted only on a scene without problems, whose objects and positions are
        // complete. Exactly kMaxOverlapsAtStart pairs still pass; one more is refused.
        if (errors.empty()) {
            const std::size_t overlaps = overlapsAtStart(*scene, kMaxOverlapsAtStart);
            if (overlaps > kMaxOverlapsAtStart)
                errors.add(display, "/objects",
                           str("more than ", kMaxOverlapsAtStart,
                               " pairs of colliders overlap where the scene starts, bodies among them; move "
                               "them apart"));
        }
    } catch (const nlohmann::json::exception& e) {
        // A JSON access that throws becomes an ordinary problem of the whole file, and the partly
        // built scene is dropped below.
        errors.add(display, "", e.what());
    }
    if (!errors.empty()) return nullptr;
    return scene;
}

std::vector<std::string> SceneLoader::validateAll() {
    LoadErrors errors;
    errors.append(reading_->content.indexErrors());
    // The scenes are built only for their problems and discarded at once. LoadErrors drops
    // repeated lines, so a broken template used by several scenes is listed once.
    for (const auto& [name, file] : reading_->content.scenes()) build(*reading_, name, errors);
    for (const auto& name : reading_->templates.names()) errors.append(reading_->templates.check(name));
    return errors.report();
}

ReloadResult reloadRunningScene(Engine& engine, SceneLoader& loader) {
    ReloadResult r;
    const std::string name = engine.hasScene() ? engine.loadedSceneName() : std::string();
    if (name.empty()) {
        r.problems.push_back("no scene is running");
        return r;
    }
    // On failure the engine has not been touched yet, so the old scene keeps running.
    auto scene = loader.reloadFromDisk(name);
    if (!scene) {
        r.problems = loader.lastErrors();
        return r;
    }
    // A scene that builds may still sit beside files that do not: say so too.
    r.problems = loader.content().indexErrors().report();
    // The swap has to come before the readings are released: the outgoing scene still points to
    // templates in the retired one.
    engine.setScene(std::move(scene));
    // The scene that ended was the last one built from the older readings.
    loader.releaseReplacedReadings();
    r.reloaded = true;
    return r;
}

void installSceneLoader(Engine& engine, SceneLoader& loader) {
    // Captures the loader by reference; a failed load reaches the engine as a null scene.
    engine.setSceneFactory([&loader](const std::string& name) { return loader.load(name); });
}

}  // namespace engine
