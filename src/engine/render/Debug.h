#pragma once

#include <vector>

#include "engine/base/Math.h"

namespace engine {

// Immediate-mode lines in world space, drawn over the frame after every
// renderer. Lines are given anew each frame: the queue empties when a new
// frame begins.
class Debug {
public:
    struct Line {
        Vec3 a, b;
        Color color;
        float width;  // scene units; 0 draws one pixel wide
    };
    static void drawLine(Vec3 a, Vec3 b, Color color = Color::white(), float width = 0);
    static const std::vector<Line>& lines() { return lines_; }
    static void clear() { lines_.clear(); }

private:
    static inline std::vector<Line> lines_;
};

}  // namespace engine
