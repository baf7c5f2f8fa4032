#include "engine/io/EngineTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeInfo.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiTexture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sky.h"
#include "engine/render/Spin.h"
#include "engine/render/Terrain.h"
#include "engine/render/Water.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/SpringPanel.h"
#include "engine/widgets/UIButton.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIPanel.h"
#include "engine/widgets/UIRoot.h"
#include "engine/widgets/UIWidget.h"
#include "engine/widgets/WidgetSystem.h"

namespace engine {

// A component class that has no line here is not added by this function, so a new class needs both
// its include above and an add() call below. Callers also get the textures and the press resolver,
// even if they only want the types.
void registerEngineComponents() {
    TypeRegistry& r = TypeRegistry::instance();
    // One line per class.
    // audio
    r.add(AudioSource::staticType());
    r.add(AudioListener::staticType());
    // physics
    r.add(RigidBody::staticType());
    // Each collider shape is entered as a type of its own; there is no entry for a collider
    // without a shape.
    r.add(BoxCollider::staticType());
    r.add(SphereCollider::staticType());
    r.add(CapsuleCollider::staticType());
    r.add(MeshCollider::staticType());
    r.add(HeightFieldCollider::staticType());
    // render
    r.add(Camera::staticType());
    r.add(Light::staticType());
    r.add(MeshRenderer::staticType());
    r.add(ParticleEmitter::staticType());
    r.add(Animation::staticType());
    r.add(Sky::staticType());
    r.add(Terrain::staticType());
    r.add(Water::staticType());
    r.add(Spin::staticType());
    // immediate GUI
    r.add(GuiText::staticType());
    r.add(GuiTexture::staticType());
    // touch controls
    r.add(TouchController::staticType());
    // widgets
    r.add(UIRoot::staticType());
    // The plain widget is registered beside the more specific ones, so it has an entry of its own
    // too.
    r.add(UIWidget::staticType());
    r.add(UIPanel::staticType());
    r.add(UIImage::staticType());
    r.add(UILabel::staticType());
    r.add(UIButton::staticType());
    r.add(SpringPanel::staticType());
    // The GUI's own textures (crosshair, health bar, icons, ...) for everything that looks them up by
    // name (at their sizes: each is painted when its pixels are first read), and input-script presses of
    // widgets and on-screen textures by name or path.
    makeDefaultTextures();
    WidgetSystem::installPressResolver();
}

}  // namespace engine
