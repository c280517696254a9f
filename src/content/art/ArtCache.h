#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/io/Image.h"

namespace duolink::content {

// Bumped whenever a generator changes what it draws, so pictures cached by
// an earlier build are drawn again.
inline constexpr const char* kArtVersion = "1";

// The picture under `key` from the content cache, drawn by `make` when the
// cache has no good entry for this art version, art scale and `inputs`
// (what else decides the pixels, e.g. a font file's stamp).
engine::Image cachedArt(const std::string& key, const std::string& inputs,
                        const std::function<engine::Image()>& make);

// A texture of cachedArt(key, inputs, make) that the renderer may let go
// of while it draws from its own copies: the pixels are read back from the
// cache (or drawn again) when needed.
std::shared_ptr<engine::Texture> cachedTexture(const std::string& key, const std::string& inputs,
                                               std::function<engine::Image()> make, std::string name);

// cachedTexture for art that depends on nothing but its generator and
// the arguments `key` names.
inline std::shared_ptr<engine::Texture> artTexture(const std::string& key, std::function<engine::Image()> make,
                                                   std::string name) {
    return cachedTexture(key, "", std::move(make), std::move(name));
}

// Path, size and modification time of a file ("" when there is none): the
// art drawn from it is stale once the file changes.
std::string fileStamp(const std::string& path);

}  // namespace duolink::content
