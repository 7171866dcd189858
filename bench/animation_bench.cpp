// Costs of the jointed humanoids, headless: one frame (animator + HumanoidPose) of a crowd of
// humanoids running, and HumanoidPose::poseFor alone over the move states.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/humanoid_pose.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/scene/resources.h"

namespace {

// One frame of N humanoids running (the walk / run cycle posing all nineteen joints).
void BM_HumanoidCrowdFrame(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    vp::installAnimation();
    vp::resources().clear();
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    vp::SceneObject* tpl = vp::resources().loadTemplate("Humanoid");
    if (!tpl) {
        state.SkipWithError("no Humanoid template");
        return;
    }
    for (int i = 0; i < state.range(0); ++i) {
        vp::SceneObject* h = vp::engine().instantiate(*tpl);
        h->transform().setPosition(vp::Vec3(static_cast<float>(i), 0, 0));
        h->getComponent<vp::Animator>()->setFloat("Speed", i % 2 ? 1.0f : 0.5f);
    }
    vp::engine().frame(1.0 / 60);
    for (auto _ : state) vp::engine().frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    vp::engine().reset();
    vp::resources().clear();
}
BENCHMARK(BM_HumanoidCrowdFrame)->Arg(1)->Arg(10)->Arg(50);

void BM_HumanoidPoseFor(benchmark::State& state) {
    const std::vector<std::string> states = {"Idle", "Run", "Punch1", "Kick2", "Special1", "Special2", "Death"};
    float t = 0;
    size_t i = 0;
    for (auto _ : state) {
        t += 0.013f;
        if (t > 1) t -= 1;
        benchmark::DoNotOptimize(vp::HumanoidPose::poseFor(states[i++ % states.size()], t, t, 1, t * 6));
    }
}
BENCHMARK(BM_HumanoidPoseFor);

}  // namespace
