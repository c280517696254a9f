#include "engine/io/PlatformInfo.h"

#include <sys/stat.h>

#include <cstdint>
#include <random>

#include "engine/io/Files.h"
#include "engine/base/Log.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {

std::string g_id;
std::string g_idDir;

// From the OS entropy source rather than the game's seeded random source, so
// two installs started with the same --seed still get different ids.
std::string newUuid() {
    std::random_device rd;
    std::uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        std::uint32_t r = rd();
        for (int k = 0; k < 4; ++k) b[i + k] = std::uint8_t(r >> (8 * k));
    }
    // Byte 6 keeps its low four bits and gets version 4; byte 8 keeps its low six and gets the
    // variant bits 10. A random 0xff becomes 0x4f and 0xbf, the digits isDeviceId() checks at
    // positions 14 and 19.
    b[6] = std::uint8_t((b[6] & 0x0f) | 0x40);
    b[8] = std::uint8_t((b[8] & 0x3f) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0x0f];
    }
    return out;
}

}  // namespace

bool PlatformInfo::isDeviceId(const std::string& t) {
    if (t.size() != 36) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return t[14] == '4' && (t[19] == '8' || t[19] == '9' || t[19] == 'a' || t[19] == 'b');
}

std::string PlatformInfo::deviceId() {
    std::string dir = Paths::dataDir();
    if (!g_id.empty() && g_idDir == dir) return g_id;
    std::string path = dir + "/device-id";
    std::string id;
    // An id is 36 characters: anything much longer is no id.
    if (auto text = Files::readText(path, 4096)) {
        id = *text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
        if (!isDeviceId(id)) id.clear();
    }
    struct stat st {};
    if (id.empty() && ::lstat(path.c_str(), &st) == 0) {
        // Kept aside, not overwritten: the server may know the old id.
        std::string aside = Files::moveAside(path, "bad");
        Log::warn("device id file ", path, " is garbled; ", aside.empty() ? "" : "kept as " + aside + ", ",
                  "making a new id");
    }
    if (id.empty()) {
        id = newUuid();
        if (!Files::writeText(path, id + "\n")) Log::warn("device id is not saved; it will change next run");
    }
    g_id = id;
    g_idDir = dir;
    return g_id;
}

void PlatformInfo::reset() {
    g_id.clear();
    g_idDir.clear();
}

}  // namespace engine
