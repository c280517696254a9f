#pragma once

#include <cairo.h>

#include <string>
#include <memory>
#include <vector>

#include "engine/io/Image.h"

namespace duolink::content {

// Tile types 1..37 are fruits and vegetables, 38 bomb, 39 hint, 40 shuffle.
inline constexpr int kTileTypeCount = 40;
inline constexpr int kBombType = 38;
inline constexpr int kHintType = 39;
inline constexpr int kShuffleType = 40;
// Design size of a tile (its cell pitch on the board) and of the face on it.
inline constexpr int kTileDesignSize = 53;
inline constexpr int kFaceDesignSize = 44;

// Fruit faces are types 1..kFruitFaceCount; the tile sets change those only.
inline constexpr int kFruitFaceCount = 37;
// The face sets, by the id the settings keep: fruit, then animals.
inline constexpr int kTileSetCount = 2;
inline constexpr const char* kTileSetIds[kTileSetCount] = {"fruit", "animals"};

enum class TileKind { Fruit, Bomb, Hint, Shuffle };

TileKind tileKindOf(int type);

// The emoji shown on a tile type in a set; 0 for a type out of range.
char32_t tileFaceCodepoint(int type, int set = 0);

// Rounded, lightly bevelled tile bodies, kTileDesignSize at twice the scale.
engine::Image makeTileBackground(TileKind kind);
// The same for high contrast: a flat light body with a dark edge line, no
// gloss, on the nearly black backdrop.
engine::Image makeContrastTileBackground(TileKind kind);
// Drawn over a picked or hinted tile under high contrast: a thick dark
// frame inside the edge and corner brackets outside it, so the choice shows
// by shape and not only by colour. Tile art size.
engine::Image makeSelectionMark();
// The face-down tile. With high contrast: a black body in a white rim under
// a white star, as the other dark plates.
engine::Image makeTileBack(bool highContrast = false);
// The fruit tile's body drawn into a context at the tile's art size
// (kTileDesignSize * kArtScale square); the caller places and scales it.
void drawFruitTileBody(cairo_t* cr);

// The faces of types 1..40 (element type - 1), each kFaceDesignSize square at
// twice the scale. A glyph the emoji font lacks is drawn as a numbered disc.
std::vector<engine::Image> makeTileFaces(int set = 0);
// The same faces through the content cache, drawn all at once on the first
// entry missing; cached against the emoji font file.
std::vector<engine::Image> cachedTileFaces(int set = 0);
// The same as textures that let their pixels go while the renderer draws
// from its own copies (read back from the cache when needed).
std::vector<std::shared_ptr<engine::Texture>> cachedTileFaceTextures(int set = 0);
// Stamp of the emoji font file (see fileStamp): art with faces in it is
// stale once it changes.
std::string tileFaceFontStamp();

// A background with a face drawn centred on it (where the face sits on a tile).
engine::Image composeTile(const engine::Image& background, const engine::Image& face);

}  // namespace duolink::content
