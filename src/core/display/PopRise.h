#pragma once

namespace engine {
class Node;
class Object;
}  // namespace engine

// The motion the floating pop-ups share: a scale in from nothing, a rise
// that slows frame by frame, a scale out to nothing. Each pop-up keeps its
// own jitter, timing and ending.
namespace Corvane::Core::Display::PopRise {

// Scales `n` up from nothing, then calls `done` on `target` by name.
void popIn(engine::Node* n, const char* done, engine::Object* target);
// Scales `n` down to nothing, then calls `done` on `target` by name.
void popOut(engine::Node* n, const char* done, engine::Object* target);
// One frame of the rise: the step shrinks by `slowing`, the height `y`
// moves by the step, and `n` goes to that world height.
void rise(engine::Node* n, float& y, float& step, float slowing);

}  // namespace Corvane::Core::Display::PopRise
