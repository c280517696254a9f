// Writes the application icon into a hicolor icon tree:
//   make-icons DIR  ->  DIR/scalable/apps/ID.svg, DIR/NxN/apps/ID.png
// Run by the build, so the installed icons come from the game's own art.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/art/IconArt.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON-DIR APP-ID\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const std::string id = argv[2];
    // The tile faces come from a font through SDL_ttf; no window is needed.
    SDL_SetMainReady();
    std::error_code ec;
    fs::create_directories(root / "scalable" / "apps", ec);
    if (!duolink::content::writeAppIconSvg((root / "scalable" / "apps" / (id + ".svg")).string())) return 1;
    for (int size : {32, 48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const fs::path dir = root / dim / "apps";
        fs::create_directories(dir, ec);
        std::vector<std::uint8_t> png;
        if (!engine::encodePng(duolink::content::makeAppIcon(size), png) ||
            !engine::Files::writeBytes((dir / (id + ".png")).string(), png)) {
            std::fprintf(stderr, "make-icons: cannot write the %s icon in %s\n", dim.c_str(), dir.c_str());
            return 1;
        }
    }
    return 0;
}
