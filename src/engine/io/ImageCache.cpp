#include "engine/io/ImageCache.h"

#include <cctype>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'D', 'L', 'I', 'M', 'G', '2', '\r', '\n'};

struct State {
    bool enabled = true;
    int hits = 0, misses = 0;
};
State& state() {
    static State s;
    return s;
}

// A checksum that takes eight bytes a step: every entry is checked on every
// start, and a screen-sized picture is megabytes.
std::uint64_t checksum(const std::uint8_t* p, size_t n) {
    constexpr std::uint64_t k1 = 0x9e3779b97f4a7c15ull, k2 = 0xc2b2ae3d27d4eb4full;
    std::uint64_t h = 0x27d4eb2f165667c5ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h ^= w * k1;
        h = ((h << 31) | (h >> 33)) * k2;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * k1;
    h ^= h >> 29;
    h *= k2;
    return h ^ (h >> 32);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads little-endian fields off a byte buffer; every read checks bounds.
struct Reader {
    const std::vector<std::uint8_t>& b;
    size_t at = 0;
    bool ok = true;
    std::uint64_t get(int bytes) {
        if (!ok || b.size() - at < static_cast<size_t>(bytes)) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
        at += static_cast<size_t>(bytes);
        return v;
    }
    std::string text() {
        std::uint64_t n = get(4);
        if (!ok || b.size() - at < n) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(b.data() + at), n);
        at += n;
        return s;
    }
};

bool plainKey(const std::string& key) {
    if (key.empty() || key.size() > 100 || key[0] == '.') return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

std::vector<std::uint8_t> encode(const std::string& key, const std::string& version, const Image& img) {
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    put32(out, static_cast<std::uint32_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    put32(out, static_cast<std::uint32_t>(version.size()));
    out.insert(out.end(), version.begin(), version.end());
    put32(out, static_cast<std::uint32_t>(img.width));
    put32(out, static_cast<std::uint32_t>(img.height));
    out.insert(out.end(), img.rgba.begin(), img.rgba.end());
    put64(out, checksum(out.data(), out.size()));
    return out;
}

// The cached picture, or empty when the entry is not one for this key and
// version, or is damaged in any way.
Image decode(const std::vector<std::uint8_t>& bytes, const std::string& key, const std::string& version) {
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return {};
    size_t body = bytes.size() - 8;
    Reader sum{bytes, body};
    if (sum.get(8) != checksum(bytes.data(), body)) return {};
    Reader r{bytes, sizeof kMagic};
    if (r.text() != key || r.text() != version) return {};
    std::uint64_t w = r.get(4), h = r.get(4);
    if (!r.ok || w == 0 || h == 0 || w > 16384 || h > 16384 || body - r.at != w * h * 4) return {};
    Image img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.rgba.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at), bytes.begin() + static_cast<std::ptrdiff_t>(body));
    return img;
}

}  // namespace

Image ImageCache::get(const std::string& key, const std::string& version, const std::function<Image()>& make) {
    State& st = state();
    if (!st.enabled || !plainKey(key)) return make();
    std::string path = Paths::contentCacheDir() + "/" + key + ".img";
    if (Files::fileExists(path)) {
        if (auto bytes = Files::readBytes(path)) {
            Image img = decode(*bytes, key, version);
            if (!img.empty()) {
                ++st.hits;
                return img;
            }
            Log::debug("content cache: ", key, " is stale or damaged; drawing it again");
        }
    }
    ++st.misses;
    Image img = make();
    if (!img.empty()) Files::writeBytes(path, encode(key, version, img));
    return img;
}

void ImageCache::setEnabled(bool on) { state().enabled = on; }
bool ImageCache::enabled() { return state().enabled; }
int ImageCache::hits() { return state().hits; }
int ImageCache::misses() { return state().misses; }
void ImageCache::reset() { state() = State{}; }

}  // namespace engine
