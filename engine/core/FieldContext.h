#pragma once
// The scene loader's side of reading component fields: errors with the JSON path, and references that are
// resolved once every object of the scene or template copy exists.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class SceneObject;

class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // Reports a problem with the value being read; the loader adds the file and JSON path.
    virtual void error(const std::string& message) = 0;
    // Asks for the object at `path` once everything is built; `assign` gets it (never null: an
    // unresolved path is an error). A path is looked up inside the template copy first, then the scene.
    virtual void resolveObject(const std::string& path, std::function<void(SceneObject&)> assign) = 0;
    // True when a template of that name exists.
    virtual bool templateExists(const std::string& name) = 0;
    // Reading goes into element `index` of the array being read, and back out again, so that problems
    // (and references) inside a list point at their element.
    virtual void enterElement(std::size_t /*index*/) {}
    virtual void leaveElement() {}
};

}  // namespace engine
