#include "Game.h"

#include "engine/Camera.h"

namespace duolink {

void buildScene(const engine::Options&) {
    // An empty stage until the content builds the game here.
    engine::Camera::main().backgroundColor = engine::Color::rgba8(94, 178, 160);
}

}  // namespace duolink
