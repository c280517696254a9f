#include "engine/io/ImageCache.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

// decode refuses an entry with other bytes here, so changing them drops all stored entries at
// once, as a new layout needs.
constexpr char kMagic[8] = {'D', 'L', 'I', 'M', 'G', '3', '\r', '\n'};

struct Read {
    std::string version;
    Image image;
    bool baked = false;  // read from the build's folder
};

struct State {
    bool enabled = true;
    // Writes stop for the run once the folder refuses one or space runs
    // short; the bytes the cache's entries take, counted at the first write.
    bool writesOff = false;
    long long cacheBytes = -1;
    int hits = 0, misses = 0;
    std::future<std::map<std::string, Read>> reading;
    std::map<std::string, Read> read;
    // Keys asked for during the start, in order, and the list read at it.
    bool starting = true;
    std::vector<std::string> asked, lastStart;
    // The build's pictures, read when the user's cache has no good entry;
    // found beside the shipped data unless a test set it.
    bool bakedSet = false;
    std::string baked;
};

// Entries end in .img and this name does not, so even a key with the same text names another file.
constexpr const char* kStartList = "start-list";
constexpr size_t kStartListMax = 256;
State& state() {
    static State s;
    return s;
}

// A checksum that takes 32 bytes a step in four independent lanes: every
// entry is checked on every start, and a screen-sized picture is megabytes.
// Each step is a bijection of its lane for a given word, so any one changed
// word changes the result.
std::uint64_t checksum(const std::uint8_t* p, size_t n, std::uint64_t seed) {
    // Both factors are odd, which is what makes multiplying by them reversible in 64 bits.
    constexpr std::uint64_t k1 = 0x9e3779b97f4a7c15ull, k2 = 0xc2b2ae3d27d4eb4full;
    auto rotl = [](std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); };
    auto step = [&](std::uint64_t h, std::uint64_t w) { return rotl(h ^ (w * k1), 31) * k2; };
    std::uint64_t lane[4] = {seed ^ n, seed + k1, seed ^ k2, seed - k1};
    size_t i = 0;
    // For 100 bytes this loop takes 96 in three rounds, and the last 4 go in one at a time below.
    for (; i + 32 <= n; i += 32)
        for (int j = 0; j < 4; ++j) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * j, 8);
            lane[j] = step(lane[j], w);
        }
    std::uint64_t h = lane[0];
    for (int j = 1; j < 4; ++j) h = step(h, lane[j]);
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = step(h, w);
    }
    for (; i < n; ++i) h = step(h, p[i]);
    h ^= h >> 29;
    h *= k2;
    return h ^ (h >> 32);
}

// The lowest byte goes first on any machine: 0x01020304 is stored as 04 03 02 01, and get() reads
// it back the same way.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t get(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

// The key becomes part of a file name and a line of the start list, so separators and line breaks
// must not pass.
bool plainKey(const std::string& key) {
    if (key.empty() || key.size() > 100 || key[0] == '.') return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// The pixels first, so a read entry becomes the picture without a copy;
// then the key, the version, their lengths, the size, the magic and a
// checksum over everything before it.
constexpr size_t kTail = 4 + 4 + 4 + 4 + sizeof kMagic + 8;

std::vector<std::uint8_t> encode(const std::string& key, const std::string& version, const Image& img) {
    std::vector<std::uint8_t> out;
    out.reserve(img.rgba.size() + key.size() + version.size() + kTail);
    out.insert(out.end(), img.rgba.begin(), img.rgba.end());
    out.insert(out.end(), key.begin(), key.end());
    out.insert(out.end(), version.begin(), version.end());
    put32(out, static_cast<std::uint32_t>(key.size()));
    put32(out, static_cast<std::uint32_t>(version.size()));
    put32(out, static_cast<std::uint32_t>(img.width));
    put32(out, static_cast<std::uint32_t>(img.height));
    out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
    // The checksum is worked out before put64 appends, so it covers everything but itself. A 2x2
    // picture with a 3-letter key and a 1-letter version takes 16 + 3 + 1 + 32 = 52 bytes.
    put64(out, checksum(out.data(), out.size(), 0));
    return out;
}

// The cached picture (taking the bytes over) and the version it was made
// for, or an empty picture when the entry is not one for this key or is
// damaged in any way.
Read decode(std::vector<std::uint8_t>& bytes, const std::string& key) {
    // Must come first: with fewer bytes the tail pointer would lie before the buffer.
    if (bytes.size() < kTail) return {};
    const std::uint8_t* tail = bytes.data() + bytes.size() - kTail;
    if (std::memcmp(tail + 16, kMagic, sizeof kMagic) != 0) return {};
    const size_t body = bytes.size() - 8;
    if (get(bytes.data() + body, 8) != checksum(bytes.data(), body, 0)) return {};
    const std::uint64_t keyLength = get(tail, 4), versionLength = get(tail + 4, 4);
    const std::uint64_t w = get(tail + 8, 4), h = get(tail + 12, 4);
    // The limit on the sides keeps w * h * 4 at or below 2^30.
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || keyLength != key.size()) return {};
    const std::uint64_t pixels = w * h * 4;
    // The lengths come from the entry itself; this exact match keeps the reads of key and version
    // below inside the buffer.
    if (bytes.size() != pixels + keyLength + versionLength + kTail) return {};
    const char* names = reinterpret_cast<const char*>(bytes.data() + pixels);
    if (key.compare(0, key.size(), names, keyLength) != 0) return {};
    Read out;
    // Copied before the resize, since names points into the bytes it cuts off.
    out.version.assign(names + keyLength, versionLength);
    out.image.width = static_cast<int>(w);
    out.image.height = static_cast<int>(h);
    bytes.resize(static_cast<size_t>(pixels));
    out.image.rgba = std::move(bytes);
    return out;
}

// The cache is a convenience: it never takes the space the progress store
// needs, nor more than kCacheCap in all.
constexpr long long kCacheCap = 256LL << 20;
constexpr long long kKeepFree = 64LL << 20;

// What a file takes on the disk (a damaged sparse entry takes next to nothing).
long long diskBytes(const std::string& path) {
    struct stat sb {};
    if (::lstat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return 0;
    return static_cast<long long>(sb.st_blocks) * 512;
}

bool roomFor(State& st, const std::string& dir, size_t bytes) {
    if (st.writesOff) return false;
    if (st.cacheBytes < 0) {
        st.cacheBytes = 0;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec))
            st.cacheBytes += diskBytes(it->path().string());
    }
    const char* why = nullptr;
    struct statvfs fs {};
    if (::access(dir.c_str(), W_OK) != 0)
        why = "its folder may not be written";
    else if (::statvfs(dir.c_str(), &fs) == 0 &&
             static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize) <
                 static_cast<long long>(bytes) + kKeepFree)
        why = "the disk is nearly full";
    else if (st.cacheBytes + static_cast<long long>(bytes) > kCacheCap)
        why = "it has reached its size limit";
    if (!why) return true;
    st.writesOff = true;
    Log::info("content cache: nothing more is kept this run, as ", why);
    return false;
}

void writeEntry(State& st, const std::string& path, const std::string& dir, std::vector<std::uint8_t> bytes) {
    if (!roomFor(st, dir, bytes.size())) return;
    const long long old = diskBytes(path);
    if (!Files::writeCacheBytes(path, bytes)) {
        st.writesOff = true;
        return;
    }
    st.cacheBytes += diskBytes(path) - old;
}

Read readEntry(const std::string& dir, const std::string& key) {
    std::string path = dir + "/" + key + ".img";
    // An absent entry is an ordinary miss, so it returns before readBytes could log a failure.
    if (!Files::fileExists(path)) return {};
    auto bytes = Files::readBytes(path);
    if (!bytes) return {};
    Read r = decode(*bytes, key);
    if (r.image.empty()) Log::debug("content cache: ", key, " is damaged; drawing it again");
    return r;
}

const std::string& bakedDir(State& st) {
    if (!st.bakedSet) {
        st.bakedSet = true;
        st.baked = Paths::bakedContentDir();
        std::error_code ec;
        if (!std::filesystem::is_directory(st.baked, ec)) st.baked.clear();
    }
    return st.baked;
}

// The user's entry, else the build's when the user's is missing or damaged
// (the version is checked where it is known).
Read readEither(const std::string& dir, const std::string& baked, const std::string& key) {
    Read r = readEntry(dir, key);
    if (baked.empty() || !r.image.empty()) return r;
    Read b = readEntry(baked, key);
    b.baked = true;
    return b.image.empty() ? r : b;
}

// A user entry the build's stands in for goes, so that it is not read at
// every start.
void dropUserEntry(const std::string& path) {
    std::error_code ec;
    if (Files::fileExists(path)) std::filesystem::remove(path, ec);
}

// Waits for the reads prefetch started.
void collect(State& st) {
    if (!st.reading.valid()) return;
    // Blocks until the whole batch is read. Taking the result leaves the future invalid, so later
    // calls return at once.
    for (auto& [key, r] : st.reading.get()) st.read[key] = std::move(r);
}

}  // namespace

Image ImageCache::get(const std::string& key, const std::string& version, const std::function<Image()>& make) {
    State& st = state();
    if (!st.enabled || !plainKey(key)) return make();
    if (st.starting && st.asked.size() < kStartListMax &&
        std::find(st.asked.begin(), st.asked.end(), key) == st.asked.end())
        st.asked.push_back(key);
    collect(st);
    const std::string dir = Paths::contentCacheDir();
    const std::string path = dir + "/" + key + ".img";
    if (auto it = st.read.find(key); it != st.read.end()) {
        Read r = std::move(it->second);
        st.read.erase(it);
        if (!r.image.empty() && r.version == version) {
            if (r.baked) dropUserEntry(path);
            ++st.hits;
            return std::move(r.image);
        }
    }
    Read r = readEntry(dir, key);
    if (!r.image.empty() && r.version == version) {
        ++st.hits;
        return std::move(r.image);
    }
    // The build's entry stands in for a missing, stale or damaged one of the
    // user's; a stale baked entry is drawn again like any other.
    if (const std::string& baked = bakedDir(st); !baked.empty()) {
        Read b = readEntry(baked, key);
        if (!b.image.empty() && b.version == version) {
            dropUserEntry(path);
            ++st.hits;
            return std::move(b.image);
        }
    }
    if (!r.version.empty()) Log::debug("content cache: ", key, " is stale; drawing it again");
    ++st.misses;
    Image img = make();
    if (!img.empty()) writeEntry(st, path, dir, encode(key, version, img));
    return img;
}

void ImageCache::prefetchLastStart() {
    State& st = state();
    if (!st.enabled || st.reading.valid()) return;
    const std::string dir = Paths::contentCacheDir();
    st.lastStart.clear();
    // A first start reads what the build's own first start asked for.
    const std::string baked = bakedDir(st);
    auto text = Files::readText(dir + "/" + kStartList, kStartListMax * 128);
    if (!text && !baked.empty()) text = Files::readText(baked + "/" + kStartList, kStartListMax * 128);
    if (text) {
        std::istringstream lines(*text);
        for (std::string k; std::getline(lines, k) && st.lastStart.size() < kStartListMax;)
            if (plainKey(k)) st.lastStart.push_back(k);
    }
    if (st.lastStart.empty()) return;
    st.reading = std::async(std::launch::async, [dir, baked, keys = st.lastStart] {
        std::map<std::string, Read> out;
        for (const std::string& k : keys) out[k] = readEither(dir, baked, k);
        return out;
    });
}

void ImageCache::endStart() {
    State& st = state();
    if (!st.starting) return;
    st.starting = false;
    collect(st);
    st.read.clear();
    if (!st.enabled || st.asked == st.lastStart || st.asked.empty()) return;
    std::string text;
    for (const std::string& k : st.asked) text += k + "\n";
    const std::string dir = Paths::contentCacheDir();
    writeEntry(st, dir + "/" + kStartList, dir, {text.begin(), text.end()});
}

void ImageCache::setBakedDir(const std::string& dir) {
    State& st = state();
    st.bakedSet = true;
    st.baked = dir;
}

void ImageCache::setEnabled(bool on) { state().enabled = on; }
bool ImageCache::enabled() { return state().enabled; }
int ImageCache::hits() { return state().hits; }
int ImageCache::misses() { return state().misses; }
void ImageCache::reset() {
    // Waits for running reads; their result then goes with the old state, and the cache is enabled
    // again with its counts at zero.
    collect(state());
    state() = State{};
}

}  // namespace engine
