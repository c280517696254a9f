/*
 * Connects the art generators to the image cache by composing the version string that decides
 * whether a stored picture is still good. cachedTexture builds on cachedArt and can repeat the
 * same lookup later, while fileStamp supplies text for the inputs part.
 */
#include "content/art/ArtCache.h"

#include <filesystem>
#include <system_error>

#include "content/art/Canvas.h"
#include "engine/io/ImageCache.h"

namespace duolink::content {

engine::Image cachedArt(const std::string& key, const std::string& inputs,
                        const std::function<engine::Image()>& make) {
    // With art version 1, scale 2 and no inputs this gives "1/scale 2/".
    std::string version = std::string(kArtVersion) + "/scale " + std::to_string(kArtScale) + "/" + inputs;
    return engine::ImageCache::get(key, version, make);
}

std::shared_ptr<engine::Texture> cachedTexture(const std::string& key, const std::string& inputs,
                                               std::function<engine::Image()> make, std::string name) {
    auto tex = engine::Texture::fromImage(cachedArt(key, inputs, make), std::move(name));
    // Owns copies of its arguments since it runs later. make is moved only here, after the first
    // cachedArt call has used it.
    tex->setRemake([key, inputs, make = std::move(make)] { return cachedArt(key, inputs, make); });
    return tex;
}

std::string fileStamp(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // An unreadable size leaves the bare path as the stamp.
    if (ec) return path;
    auto time = std::filesystem::last_write_time(path, ec);
    return path + ":" + std::to_string(size) + ":" +
           std::to_string(ec ? 0 : time.time_since_epoch().count());
}

}  // namespace duolink::content
