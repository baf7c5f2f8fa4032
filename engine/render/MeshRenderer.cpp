/*
 * Connects a scene object to the mesh and material it is drawn with. Model, primitive and texture
 * names are looked up once, on waking or at first use, and the results are kept. A model's parts
 * become child objects, each with a renderer that points into the same model tree. Changes made
 * through the setters, and enabling or disabling, raise a shared epoch when the renderer is
 * static.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Spin.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(MeshRenderer, t) {
    t.field("model", &MeshRenderer::model);
    t.field("primitive", &MeshRenderer::primitive);
    t.field("colour", &MeshRenderer::colour);
    t.field("texture", &MeshRenderer::texture);
    t.field("static", &MeshRenderer::isStatic);
}

MeshRenderer::~MeshRenderer() {
    if (registrySlot_ != Registry<MeshRenderer>::kNone && isStatic) ++staticEpoch_;
    Registry<MeshRenderer>::remove(registrySlot_);
}

void MeshRenderer::awake() {
    // Resolving comes first because it finds the node whose parts are spawned.
    resolve();
    if (node_ && !childrenSpawned_) spawnChildren(*node_);
}

void MeshRenderer::onEnable() {
    Registry<MeshRenderer>::add(this, registrySlot_);
    changed();
}

void MeshRenderer::onDisable() {
    Registry<MeshRenderer>::remove(registrySlot_);
    changed();
}

void MeshRenderer::onDestroy() {
    Registry<MeshRenderer>::remove(registrySlot_);
    changed();
}

void MeshRenderer::changed() {
    if (isStatic) ++staticEpoch_;
}

void MeshRenderer::resolve() {
    if (resolved_) return;
    // Set before the lookup, so a name that fails is not tried or logged again on every draw. A
    // model name wins over a primitive, even when the model is not found.
    resolved_ = true;
    if (mesh_) return;
    if (!model.empty()) {
        if (!node_) node_ = ModelLibrary::instance().find(model);
        if (node_) mesh_ = node_->mesh;
    } else if (!primitive.empty()) {
        mesh_ = primitiveMesh(primitive);
        if (!mesh_) Log::error("unknown primitive \"" + primitive + "\" on \"" + object().name() + "\"");
    }
}

void MeshRenderer::spawnChildren(const ModelNode& node) {
    childrenSpawned_ = true;
    for (const ModelNode& part : node.children) {
        SceneObject* child = nullptr;
        for (SceneObject* c : object().children())
            if (c->alive() && c->name() == part.name) child = c;
        if (!child) {
            child = &scene().create(part.name, &object());
            child->setLayer(object().layer());
            child->transform().setLocalPosition(part.position);
            child->transform().setLocalEulerAngles(part.rotation);
            child->transform().setLocalScale(part.scale);
        }
        MeshRenderer* r = child->getComponent<MeshRenderer>();
        if (!r) {
            r = child->addComponent<MeshRenderer>();
            // The first level is joined with '#' and deeper ones with '/': "heli", then
            // "heli#Rotor", then "heli#Rotor/Blade".
            r->model = model + (model.find('#') == std::string::npos ? "#" : "/") + part.name;
            // This pointer aims at the part but shares ownership with node_, so the model tree
            // lives as long as any part's renderer uses it.
            r->node_ = std::shared_ptr<const ModelNode>(node_, &part);
            r->mesh_ = part.mesh;
            r->resolved_ = true;
            r->colour = colour;
            r->texture = texture;
        }
        if (part.spinSpeed != 0 && !child->getComponent<Spin>()) {
            Spin* s = child->addComponent<Spin>();
            s->axis = part.spinAxis;
            s->speed = part.spinSpeed;
        }
        // A renderer that was already on the child and has no node yet is left to spawn its parts
        // in its own awake.
        if (!r->childrenSpawned_ && r->node_) r->spawnChildren(*r->node_);
    }
}

Mesh* MeshRenderer::mesh() {
    resolve();
    return mesh_.get();
}

std::shared_ptr<Mesh> MeshRenderer::meshPtr() {
    resolve();
    return mesh_;
}

const std::vector<MeshLod>* MeshRenderer::lods() {
    resolve();
    // A mesh set in code replaces the model's, and its levels with it.
    return node_ && mesh_ && node_->mesh == mesh_ && !node_->lods.empty() ? &node_->lods : nullptr;
}

void MeshRenderer::setMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    resolved_ = true;
    changed();
}

// The material is built from the colour and texture fields on first use. Later writes to those
// fields do not reach it, so use the setters, which also report the change.
Material& MeshRenderer::material() {
    if (!materialReady_) {
        materialReady_ = true;
        material_.colour = colour;
        if (!texture.empty()) material_.mainTexture = findTexture(texture);
    }
    return material_;
}

const Material& MeshRenderer::material() const {
    return const_cast<MeshRenderer*>(this)->material();
}

void MeshRenderer::setMaterial(const Material& m) {
    materialReady_ = true;
    material_ = m;
    colour = m.colour;
    changed();
}

void MeshRenderer::setColour(const Vec4& c) {
    // Calling material() first lets it pick up the texture field before the colour is replaced.
    material().colour = c;
    colour = c;
    changed();
}

void MeshRenderer::setTexture(std::shared_ptr<Texture> t) {
    material().mainTexture = std::move(t);
    texture = material_.mainTexture ? material_.mainTexture->name() : "";
    changed();
}

void MeshRenderer::setTexture(const std::string& name) {
    setTexture(name.empty() ? nullptr : findTexture(name));
}

}  // namespace engine
