/*
 * Fades whatever stands between this object and its target, and brings it back once it is out of
 * the way. Each lateUpdate clears the wanted flags, marks what the near sphere, the two sight
 * lines and the label test meet, then moves every tracked alpha one step toward its goal. faded_
 * and labels_ carry the original look from frame to frame, so an entry must stay until that look
 * is back.
 */
#include "platform/controller/occluder_fade.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {

// Stops a ray this short of the target, so the target's own body is never in the way.
constexpr float kShortOfTarget = 0.4f;

}  // namespace

// The tag lookup runs only while target is empty, and its result is kept there for later frames.
SceneObject* OccluderFade::findTarget() {
    if (!target) {
        if (SceneObject* p = engine().findWithTag("Player")) target = p;
    }
    return target.get();
}

// A renderer gets one entry however many rays meet it. Adding it again in mid-fade would record
// the faded alpha as its full one.
void OccluderFade::want(MeshRenderer* renderer) {
    for (Faded& f : faded_)
        if (f.renderer.get() == renderer) {
            f.wanted = true;
            return;
        }
    Faded f;
    f.renderer = renderer;
    // Read before instanceMaterial() below, since restore() has to hand this same material back.
    f.shared = renderer->sharedMaterial;
    f.fullAlpha = renderer->activeMaterial().color.a;
    f.alpha = f.fullAlpha;
    f.wanted = true;
    renderer->instanceMaterial();  // its own copy from here on, so the fade reaches it alone
    faded_.push_back(std::move(f));
}

void OccluderFade::want(TextMesh* label) {
    // The board and frame it carries fade with it.
    for (MeshRenderer* r : label->object()->getComponentsInChildren<MeshRenderer>()) want(r);
    for (FadedLabel& f : labels_)
        if (f.label.get() == label) {
            f.wanted = true;
            return;
        }
    FadedLabel f;
    f.label = label;
    f.fullAlpha = label->color.a;
    f.alpha = f.fullAlpha;
    f.wanted = true;
    labels_.push_back(std::move(f));
}

void OccluderFade::wantPartsOf(SceneObject* met) {
    // A collider on an empty holder fades the parts beside it (a prop's body and trim).
    std::vector<MeshRenderer*> parts = met->getComponentsInChildren<MeshRenderer>();
    if (parts.empty())
        if (Transform* up = met->transform().parent()) parts = up->object()->getComponentsInChildren<MeshRenderer>();
    for (MeshRenderer* r : parts) want(r);
}

void OccluderFade::restore(Faded& f) {
    MeshRenderer* r = f.renderer.get();
    if (!r) return;
    if (r->sharedMaterial) return;  // given a new material meanwhile (an outfit): that one stands
    // Matters when the saved shared material was empty: the renderer then goes on using its own
    // material, which must not stay faded.
    r->material.color.a = f.fullAlpha;
    r->sharedMaterial = f.shared;
}

// Without a target nothing gets marked, so all that is still faded drifts back to full.
void OccluderFade::lateUpdate() {
    for (Faded& f : faded_) f.wanted = false;
    for (FadedLabel& f : labels_) f.wanted = false;
    SceneObject* t = findTarget();
    if (t) {
        const Vec3 eye = transform().position();
        // A character brushing past the camera fills the picture from the side of the sight lines.
        if (nearDistance > 0.0f)
            for (Collider* c : Physics::overlapSphere(eye, nearDistance, nearLayers, false)) {
                SceneObject* met = c->object();
                if (met == t || met->transform().isChildOf(&t->transform())) continue;
                wantPartsOf(met);
            }
        for (float h : {chestHeight, headHeight}) {
            const Vec3 aim = t->transform().position() + Vec3(0.0f, h, 0.0f);
            const Vec3 to = aim - eye;
            const float length = glm::length(to);
            // Keeps the division and the shortened ray length below positive when the eye is
            // almost at the aim point.
            if (!(length > kShortOfTarget)) continue;
            for (const RaycastHit& hit : Physics::raycastAll(eye, to / length, length - kShortOfTarget, layerMask, false)) {
                SceneObject* met = hit.collider->object();
                if (met == t || met->transform().isChildOf(&t->transform())) continue;
                wantPartsOf(met);
            }
            // Labels hang on no collider: each one near the sight line, between its ends.
            const Vec3 dir = to / length;
            for (TextMesh* label : TextMesh::liveLabels()) {
                if (!label->isVisible()) continue;
                const Vec3 p = label->transform().position() - eye;
                // Distance along the sight line; taking that part away from p leaves the sideways
                // offset compared with labelReach. With length 10, only labels between 0 and 9.6
                // along count.
                const float along = glm::dot(p, dir);
                if (along <= 0.0f || along >= length - kShortOfTarget) continue;
                if (glm::length(p - dir * along) < labelReach) want(label);
            }
        }
    }
    // Unscaled time keeps fades running while the game's time is slowed or stopped. A negative
    // speed counts as 0, which holds alphas where they are.
    const float step = std::max(fadeSpeed, 0.0f) * static_cast<float>(engine().time().unscaledDeltaTime);
    for (Faded& f : faded_) {
        MeshRenderer* r = f.renderer.get();
        if (!r || r->sharedMaterial) continue;
        // The lower value wins, so a material already fainter than fadedAlpha is not made more
        // solid: full 0.2 with fadedAlpha 0.3 stays at 0.2.
        const float goal = f.wanted ? std::min(fadedAlpha, f.fullAlpha) : f.fullAlpha;
        // Clamping lands exactly on the goal, which the removal test below relies on: 0.95 plus a
        // step of 0.1 gives 1.0, not 1.05.
        f.alpha = f.alpha < goal ? std::min(goal, f.alpha + step) : std::max(goal, f.alpha - step);
        r->material.color.a = f.alpha;
    }
    for (FadedLabel& f : labels_) {
        TextMesh* label = f.label.get();
        if (!label) continue;
        const float goal = f.wanted ? std::min(fadedAlpha, f.fullAlpha) : f.fullAlpha;
        f.alpha = f.alpha < goal ? std::min(goal, f.alpha + step) : std::max(goal, f.alpha - step);
        label->color.a = f.alpha;
    }
    // Labels need no restore here, as the step above has just written their full alpha.
    std::erase_if(labels_, [](const FadedLabel& f) { return !f.label || (!f.wanted && f.alpha >= f.fullAlpha); });
    // Renderers leave through restore(), because their shared material must also be put back.
    std::erase_if(faded_, [](Faded& f) {
        if (!f.renderer) return true;
        if (f.wanted || f.alpha < f.fullAlpha) return false;
        restore(f);
        return true;
    });
}

// Puts everything back at once, as no later update would finish the fade. Emptying the lists makes
// the next enable record fresh originals.
void OccluderFade::onDisable() {
    for (Faded& f : faded_) restore(f);
    faded_.clear();
    for (FadedLabel& f : labels_)
        if (TextMesh* label = f.label.get()) label->color.a = f.fullAlpha;
    labels_.clear();
}

VP_REGISTER(OccluderFade) {
    type.base<Behaviour>()
        .VP_FIELD(target)
        .VP_FIELD(fadedAlpha)
        .VP_FIELD(fadeSpeed)
        .VP_FIELD(chestHeight)
        .VP_FIELD(headHeight)
        .VP_FIELD(layerMask)
        .VP_FIELD(labelReach)
        .VP_FIELD(nearDistance)
        .VP_FIELD(nearLayers)
        .VP_METHOD(fadedCount);
}

}  // namespace vp
