/*
 * Serves files from one root folder by URL path, and checks and installs new level files and icons
 * in that same folder. A read builds the path from checked name parts, resolves links and refuses
 * a result outside the root before it loads the bytes. A publish loads and checks the whole source
 * file first, then hands the bytes to a shared write that fills a temporary file and renames it
 * over the target, so a reader finds either the old content or the new. Publishing levels also
 * raises a version number kept in storage.
 */
#include "Content.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "Settings.h"

namespace dlserver {
namespace fs = std::filesystem;
namespace {

// The leading-dot test turns away "." and ".." as well as hidden names. An empty string fails too,
// which is how read() rejects "//" and a trailing slash.
bool plainName(std::string_view s) {
    if (s.empty() || s[0] == '.' || s.size() > 128) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

// The extension is compared with case, so "a.PNG" is sent as application/octet-stream.
std::string typeOf(const fs::path& p) {
    std::string ext = p.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".txt" || ext == ".json") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// On failure `out` keeps its old value and `error` holds the reason. The size is compared with the
// limit before loading, so an oversized file is never pulled into memory; a file of exactly
// `limit` bytes passes.
bool readFile(const fs::path& p, std::uintmax_t limit, std::string& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) {
        error = p.string() + " is not a file";
        return false;
    }
    auto size = fs::file_size(p, ec);
    if (ec || size > limit) {
        error = p.string() + (ec ? " cannot be read" : " is larger than " + std::to_string(limit) + " bytes");
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) {
        error = p.string() + " cannot be read";
        return false;
    }
    out = ss.str();
    return true;
}

// Returns true when the text is bad, the reverse of the other checks here. Passing false to the
// parser makes it hand back a discarded value instead of throwing.
bool levelFileError(const std::string& text, std::string& error) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the level file is not a JSON object";
        return true;
    }
    auto normal = doc.find("NORMAL");
    if (normal == doc.end() || !normal->is_array() || normal->empty()) {
        error = "the level file has no \"NORMAL\" list of levels";
        return true;
    }
    // "ENDLESS" may be missing or empty, while "NORMAL" has already been required to hold
    // something. Ids must be whole JSON numbers, so 3 passes and 3.0 or "3" does not; repeated ids
    // are not looked for.
    for (const char* list : {"NORMAL", "ENDLESS"}) {
        auto it = doc.find(list);
        if (it == doc.end()) continue;
        if (!it->is_array()) {
            error = std::string("\"") + list + "\" is not a list";
            return true;
        }
        size_t i = 0;
        for (auto& level : *it) {
            ++i;
            if (!level.is_object() || !level.contains("id") || !level["id"].is_number_integer()) {
                error = std::string("\"") + list + "\" entry " + std::to_string(i) + " is no level record with an id";
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::optional<Content::File> Content::read(std::string_view urlPath) const {
    if (urlPath.empty() || urlPath[0] != '/') return std::nullopt;
    fs::path p = root_;
    size_t start = 1;
    // "/images/icon/a.png" gives the parts "images", "icon" and "a.png". Nothing is
    // percent-decoded here, so a part with a '%' is refused by plainName.
    while (start <= urlPath.size()) {
        size_t end = urlPath.find('/', start);
        if (end == std::string_view::npos) end = urlPath.size();
        std::string_view part = urlPath.substr(start, end - start);
        if (!plainName(part)) return std::nullopt;
        p /= std::string(part);
        start = end + 1;
        if (end == urlPath.size()) break;
    }
    // A link inside the folder must not lead out of it.
    std::error_code ec;
    fs::path real = fs::canonical(p, ec);
    // This second call resets ec, so a missing file is not caught by the ec test below. In that
    // case `real` is empty, its path relative to the absolute base is empty too, and the next
    // check refuses it.
    fs::path base = fs::canonical(root_, ec);
    if (ec) return std::nullopt;
    auto rel = real.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    File f;
    std::string error;
    // The level-file limit serves for every type; it is above the icon limit, so icons fit as
    // well.
    if (!readFile(real, maxLevelFile, f.bytes, error)) return std::nullopt;
    f.type = typeOf(real);
    return f;
}

bool Content::writeAtomically(const fs::path& target, const std::string& bytes, std::string& error) const {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target because a rename replaces a file in one step only
    // within one filesystem. The process id keeps two processes from writing to the same temporary
    // name.
    fs::path tmp = target;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Buffered bytes may fail only when they reach the disk, so flush before testing the
        // stream. A folder that could not be created also shows up here, as a failed open.
        out.flush();
        if (!out) {
            error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        error = "cannot put " + target.string() + " in place: " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<std::int64_t> Content::publishLevels(Storage& storage, const fs::path& file, std::string& error) const {
    std::string text;
    if (!readFile(file, maxLevelFile, text, error)) return std::nullopt;
    if (levelFileError(text, error)) return std::nullopt;
    // The file goes in place first: a client told of the new version must
    // find it. If raising the version fails, clients keep the old one
    // until the next publish.
    if (!writeAtomically(root_ / levelsPath, text, error)) return std::nullopt;
    std::int64_t version = 0;
    // A stored version of 4 becomes 5. The number is worked out from the map passed to the
    // callback, and publishing identical text raises it again.
    storage.changeSettings([&](std::map<std::string, std::string>& s) {
        version = Settings::count(s, Settings::levelsVersion) + 1;
        s[Settings::levelsVersion] = std::to_string(version);
    });
    return version;
}

bool Content::publishIcon(const fs::path& file, const std::string& name, std::string& error) const {
    // Dots are refused on top of the plainName rules because ".png" is added below.
    if (!plainName(name) || name.find('.') != std::string::npos) {
        error = "icon name \"" + name + "\" must be letters, digits, '_' and '-' only";
        return false;
    }
    std::string bytes;
    if (!readFile(file, maxIcon, bytes, error)) return false;
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // A PNG starts with 8 signature bytes, then a 4-byte length, "IHDR" at offset 12, 13 bytes of
    // header data and a 4-byte checksum: 33 in all. This also keeps the reads at 16 and 20 in
    // bounds.
    if (bytes.size() < 33 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        error = file.string() + " is not a PNG image";
        return false;
    }
    // Reads a big-endian number: 00 00 01 00 gives 256. The cast to uint8_t stops a byte above
    // 0x7F from being sign-extended into the higher bits.
    auto be32 = [&](size_t at) {
        return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
    };
    std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 1024 || h > 1024) {
        error = file.string() + " is " + std::to_string(w) + "x" + std::to_string(h) + "; icons are 1 to 1024 pixels a side";
        return false;
    }
    fs::path target = root_ / iconFolder / (name + ".png");
    std::error_code ec;
    if (fs::exists(target, ec)) {
        std::string old;
        std::string ignored;
        // Publishing the same bytes again counts as success and writes nothing, so a repeated
        // command does no harm.
        if (readFile(target, maxIcon, old, ignored) && old == bytes) return true;
        error = "an icon named \"" + name + "\" is already published; the game keeps icons it has by name, so "
                "publish the new picture under a new name";
        return false;
    }
    return writeAtomically(target, bytes, error);
}

}  // namespace dlserver
