#include "engine/io/EngineTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeInfo.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiTexture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/SpringPanel.h"
#include "engine/widgets/UIButton.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIPanel.h"
#include "engine/widgets/UIRoot.h"
#include "engine/widgets/UIWidget.h"

namespace engine {

void registerEngineComponents() {
    TypeRegistry& r = TypeRegistry::instance();
    // One line per class.
    // audio
    r.add(AudioSource::staticType());
    r.add(AudioListener::staticType());
    // physics
    r.add(RigidBody::staticType());
    r.add(BoxCollider::staticType());
    r.add(SphereCollider::staticType());
    r.add(CapsuleCollider::staticType());
    r.add(MeshCollider::staticType());
    r.add(HeightFieldCollider::staticType());
    // immediate GUI
    r.add(GuiText::staticType());
    r.add(GuiTexture::staticType());
    // touch controls
    r.add(TouchController::staticType());
    // widgets
    r.add(UIRoot::staticType());
    r.add(UIWidget::staticType());
    r.add(UIPanel::staticType());
    r.add(UIImage::staticType());
    r.add(UILabel::staticType());
    r.add(UIButton::staticType());
    r.add(SpringPanel::staticType());
}

}  // namespace engine
