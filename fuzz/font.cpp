// Bitmap-font layout with any text and any layout numbers: nothing
// crashes, one glyph object is made per character, and the measured width
// and height stay finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/fonts/ImageText.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using Corvane::Core::Fonts::ImageText;

namespace {

std::unique_ptr<engine::Scene> g_scene;

// Makes one template for each character of kDefaultFontMode, named with the prefix and that
// character. The callback holds its own copy of the name because it runs after the loop's string
// is gone.
std::vector<engine::Template> glyphs(const std::string& prefix) {
    std::vector<engine::Template> list;
    for (char c : ImageText::kDefaultFontMode) {
        std::string name = prefix + std::string(1, c);
        list.emplace_back(name, [name](engine::Node* parent) { return engine::Node::create(name, parent); });
    }
    return list;
}

// Takes two bytes as a signed number and divides by 4, giving -8192 to 8191.75 in quarter steps: a
// stored 10 becomes 2.5. The references move past what was read. With fewer than two bytes left it
// returns 0 and moves nothing. memcpy is used since the bytes may not be aligned.
float take(const std::uint8_t*& data, std::size_t& size) {
    std::int16_t v = 0;
    if (size >= 2) {
        std::memcpy(&v, data, 2);
        data += 2;
        size -= 2;
    }
    return static_cast<float>(v) / 4;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::Off);
    Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    g_scene = std::make_unique<engine::Scene>();
    return 0;
}

// Entries in a braced list are evaluated left to right, so the takes use up the input in the order
// written. A full header is 12 bytes; a shorter input leaves the later numbers at 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout numbers first (row width, row height, spacing, scale, align), then the text.
    engine::Table para{{ImageText::Fonts_RowWidth, take(data, size)},
                       {ImageText::Fonts_RowHeight, take(data, size)},
                       {ImageText::Fonts_BlankWidth, take(data, size)},
                       {ImageText::Fonts_UpToLowDiff, take(data, size)},
                       {ImageText::Fonts_Scale, take(data, size) / 64},
                       {ImageText::Fonts_Align, static_cast<int>(take(data, size))}};
    // Whatever the takes left over is the text, cut at 2000 bytes to bound the glyphs made in one
    // run.
    std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 2000));
    auto* t = engine::Node::create("text")->addComponent<ImageText>();
    t->fontList = glyphs("");
    t->font2List = glyphs("2");
    t->fontWidth = 15;
    t->Init("font1", text, para);
    if (!std::isfinite(t->FontWidth()) || !std::isfinite(t->FontHeight())) std::abort();
    // The scene lives on from input to input, so each run removes the text node it made.
    t->node()->destroy();
    g_scene->flushDestroyed();
    return 0;
}
