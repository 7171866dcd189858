// The render model's place in the frame: particle effects advance in game time (animation
// phase), and before each camera renders, in depth order, the before-render hooks of the
// behaviours on that camera's object run (render phase). Drawing itself belongs to the window.
#pragma once

namespace vp {

// Adds the render model's systems to the frame; safe to call again.
void installRender();
// Advances every live particle effect by `dt` game seconds.
void advanceParticles(double dt);
// Runs the before-render hooks for every live camera in depth order.
void runCameraHooks();

}  // namespace vp
