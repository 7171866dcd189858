// Scene text from the fuzzer goes through the scene loader into a headless engine, as a scene
// load or a `spawn` takes a file: parsed, built (a document with "objects" as a scene, anything
// else as a template's object tree), adopted into the active scene, switched on, and run for a
// few frames with the platform's systems; then the engine is emptied again. A refused file must
// come back as a located error, never as a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_file.h"
#include "platform/sdk/services.h"
#include "platform/transition/fader.h"
#include "platform/ui/event_system.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vpfuzz::startQuietly();
    vp::installEventSystem();
    vp::installPhysics();
    vp::installPhysics2D();
    vp::installAnimation();
    vp::installRender();
    vp::installFader();
    vp::installAudio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = "fuzz/scene.json";
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    vp::SceneError error;
    std::vector<vp::SceneObject*> roots;
    bool built = false;
    if (vp::parseSceneJson(text, file, doc, error)) {
        if (doc.is_object() && doc.contains("objects")) {
            built = vp::buildScene(doc, file, roots, error);
        } else if (vp::SceneObject* root = vp::buildObjectTree(doc, file, error)) {
            roots.push_back(root);
            built = true;
        }
    }
    // A refusal says where: the file and a place in it.
    if (!built && (error.file != file || error.location.empty() || error.reason.empty())) __builtin_trap();

    vp::Engine& eng = vp::engine();
    if (built) {
        for (vp::SceneObject* r : roots) eng.adoptRoot(r, eng.activeScene());
        eng.activateRoots(roots);
        for (int i = 0; i < 3 && !eng.quitRequested(); ++i) eng.frame(1.0 / 60.0);
    }
    eng.setTimeScale(1);
    eng.reset();
    vp::sdk::resetAll();
    vp::log::clearRecord();
    return 0;
}
