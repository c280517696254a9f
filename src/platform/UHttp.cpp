/*
 * Turns one load request into one result, carried by an event. Read picks the source: a resource
 * load is settled inside the call, while cache and web loads go through request and come back in
 * one of four handlers. The web handlers write a cache copy before they report, so a later Read
 * with check set can find the file locally. Success ends in Complete and trouble in Fail, and
 * because a resource load or a refused name reports before Read returns, listeners have to be
 * attached before Read is called.
 */
#include "platform/UHttp.h"

#include <any>

#include "data/LevelConfigBase.h"
#include "core/events/EventData.h"
#include "data/Constant.h"
#include "data/GameData.h"
#include "engine/io/Files.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/io/Paths.h"

namespace duolink {
namespace {

// file:// URLs take the path percent-encoded; curl decodes it again.
std::string fileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127, so it can index hex. A
    // space (0x20) becomes "%20". The slash stays plain because it still has to separate folders.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Both tests are needed: a transfer that stopped short without setting an error is turned down by
// its progress.
bool succeeded(const engine::WebRequest& req) { return req.error().empty() && req.progress() >= 1; }

std::string cacheFolder() {
    std::string dir = engine::Paths::cacheDir();
    engine::Files::createDir(dir);
    return dir;
}

// A file name that is itself an address is kept in the cache folder under
// the address's last segment.
bool isAddress(const std::string& fileName) { return fileName.find("http") != std::string::npos; }
// Mode 2 returns a value for any name, so the dereference holds. Addresses that end in the same
// segment share one cache file.
std::string cacheNameOf(const std::string& fileName) {
    return isAddress(fileName) ? *UHttp::GetFileName(fileName, 2) : fileName;
}

}  // namespace

UHttp* UHttp::Create(engine::Node* parent) {
    return engine::Node::create("UHttp", parent)->addComponent<UHttp>();
}

std::string UHttp::GetLocalDataPath() { return engine::Paths::cacheDir() + "/"; }

bool UHttp::CheckLocalFile(const std::string& fileName) {
    std::string dir = engine::Paths::cacheDir();
    if (!engine::Files::dirExists(dir)) {
        engine::Files::createDir(dir);
        return false;
    }
    std::string path;
    // A refused name reads as not cached, which sends Read on to LoadWeb and its own name check.
    return engine::Files::joinSafe(dir, cacheNameOf(fileName), path) && engine::Files::fileExists(path);
}

std::optional<std::string> UHttp::GetFileName(const std::string& name, int mode) {
    if (mode == 1) {
        // The last dot decides, so "a.b.json" gives "a.b"; a name without a dot comes back whole.
        auto dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }
    if (mode == 2) {
        auto slash = name.rfind('/');
        return slash == std::string::npos ? name : name.substr(slash + 1);
    }
    return std::nullopt;
}

bool UHttp::SaveImageToLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    std::string path;
    return engine::Files::joinSafe(cacheFolder(), fileName, path) && engine::Files::writeBytes(path, bytes);
}

bool UHttp::SaveTxtToLocal(const std::string& fileName, const std::string& text) {
    std::string path;
    return engine::Files::joinSafe(cacheFolder(), fileName, path) &&
           engine::Files::writeText(path, text + "\n");
}

void UHttp::Read(const std::string& fileName, int kind, bool check, bool fromResources,
                 const std::optional<std::string>& path) {
    if (fromResources) {
        ReadResource(fileName, kind);
        return;
    }
    if (kind != image && kind != json) return;
    if (check) {
        if (CheckLocalFile(fileName))
            LoadLocal(fileName, kind);
        else
            LoadWeb(fileName, kind, path);
        return;
    }
    // Without check the caller picks the source: a non-empty path goes to the web even if a cached
    // copy exists, and no path means the cache alone. An image request ends here without an event.
    if (kind != json) return;
    if (path && !path->empty())
        LoadWeb(fileName, kind, path);
    else
        LoadLocal(fileName, kind);
}

void UHttp::ReadResource(const std::string& fileName, int kind) {
    std::string stem = *GetFileName(fileName, 1);
    if (!engine::Files::isSafeName(stem)) {
        Fail("resource name \"" + fileName + "\" refused");
        return;
    }
    const std::string dir = engine::Paths::resourceDir();
    if (kind == image) {
        std::string file = dir + "/" + stem + ".png";
        // The old texture is dropped first so that it can't pass for the new one. A missing PNG
        // still completes, with a null texture, so the listener has to test GetTexture.
        texture.reset();
        if (engine::Files::fileExists(file)) texture = engine::Texture::fromPngFile(file);
        Complete();
    } else if (kind == json) {
        // The level file honours --levels; other texts come from the folder.
        const std::string& levelName = GameData::getInstance().config_json_name;
        // Only the stems are compared, so the level file is recognised whatever extension the
        // caller gave.
        std::string file =
            stem == *GetFileName(levelName, 1) ? LevelConfigBase::LevelFilePath() : dir + "/" + fileName;
        auto text = engine::Files::readText(file);
        if (!text) {
            Fail("text resource \"" + fileName + "\" is missing");
            return;
        }
        Complete(&*text);
    }
}

void UHttp::LoadLocal(const std::string& fileName, int kind) {
    const std::string name = cacheNameOf(fileName);
    std::string path;
    if (!engine::Files::joinSafe(cacheFolder(), name, path)) {
        Fail("cache file name \"" + fileName + "\" refused");
        return;
    }
    // A cached file takes the same route as a download, through a file URL. The final true permits
    // that scheme and raises the byte cap for images.
    request(fileUrl(path), kind == image ? &UHttp::OnLocalImage : &UHttp::OnLocalText, name, kind, true);
}

void UHttp::LoadWeb(const std::string& fileName, int kind, const std::optional<std::string>& path) {
    const bool hasPath = path && !path->empty();
    // A given path takes precedence: the name is then appended to it as a plain file name and has
    // to pass isSafeName, even if it contains "http".
    const bool nameIsAddress = !hasPath && isAddress(fileName);
    if (!nameIsAddress && !engine::Files::isSafeName(fileName)) {
        Fail("file name \"" + fileName + "\" refused");
        return;
    }
    // The parts are joined without a separator, so any slash between them has to come from the
    // path or host side.
    std::string address;
    if (hasPath)
        address = *path + fileName;
    else if (!nameIsAddress)
        address = kind == image
                      ? Constant::ImageServiceHost + GameData::getInstance().ImagesFilePath + fileName
                      : Constant::TxtServiceHost + GameData::getInstance().ConfigFilePath + fileName;
    else
        address = fileName;
    // Images are cached under the name as given (an address under its last
    // segment), texts under the last segment of the address; either must
    // stay inside the cache folder.
    std::string cacheName = kind == image && !nameIsAddress ? fileName : *GetFileName(address, 2);
    // The last segment of an address has not been checked so far. Doing it here refuses a bad name
    // before anything is downloaded.
    if (!engine::Files::isSafeName(cacheName)) {
        Fail("cache file name \"" + cacheName + "\" refused");
        return;
    }
    request(address, kind == image ? &UHttp::OnWebImage : &UHttp::OnWebText, cacheName, kind, false);
}

void UHttp::request(const std::string& url, void (UHttp::*onDone)(engine::WebRequest&, const std::string&),
                    std::string cacheName, int kind, bool local) {
    // The callback resolves this reference when the reply arrives and drops the reply if the
    // loader is gone.
    engine::Ref<UHttp> self(this);
    engine::WebRequest::Params p;
    p.url = url;
    p.owner = engine::Ref<engine::Object>(this);
    p.hasOwner = true;
    p.onDone = [self, onDone, cacheName](engine::WebRequest& r) {
        if (auto* h = self.get()) (h->*onDone)(r, cacheName);
    };
    // The cached copy of an icon is re-encoded, so it may be larger than
    // the download was; its pixels are bounded all the same.
    p.maxBytes = kind == image ? (local ? 4 * kImageCap : kImageCap) : kTextCap;
    p.maxImagePixels = kImagePixels;
    p.decodeImage = kind == image;
    p.allowFile = local;
    auto req = engine::WebRequest::send(std::move(p));
    // Pruning on each new request keeps the list down to those that Dispose or onDestroy may still
    // have to cancel.
    std::erase_if(requests_, [](auto& r) { return r->isDone() || r->cancelled(); });
    requests_.push_back(req);
}

void UHttp::OnLocalImage(engine::WebRequest& req, const std::string& cacheName) {
    if (!succeeded(req) || req.image().empty()) {
        Fail("cached image \"" + cacheName + "\" could not be read: " + req.error());
        return;
    }
    texture = engine::Texture::fromImage(req.image(), cacheName);
    Complete();
}

void UHttp::OnLocalText(engine::WebRequest& req, const std::string& cacheName) {
    if (!succeeded(req)) {
        Fail("cached text \"" + cacheName + "\" could not be read: " + req.error());
        return;
    }
    std::string text = req.text();
    Complete(&text);
}

void UHttp::OnWebImage(engine::WebRequest& req, const std::string& cacheName) {
    if (!succeeded(req) || req.image().empty()) {
        Fail("image " + req.url() + " failed: " + (req.error().empty() ? "not an image" : req.error()));
        return;
    }
    std::vector<std::uint8_t> png;
    // The copy is encoded from the decoded pixels, so the cache holds PNG whatever format arrived.
    // A failed encode or write loses only the copy; the load still completes.
    if (engine::encodePng(req.image(), png)) SaveImageToLocal(cacheName, png);
    texture = engine::Texture::fromImage(req.image(), cacheName);
    Complete();
}

void UHttp::OnWebText(engine::WebRequest& req, const std::string& cacheName) {
    if (!succeeded(req)) {
        Fail("text " + req.url() + " failed: " + req.error());
        return;
    }
    std::string text = req.text();
    // The listener gets the text as received, but the saved copy has an extra line end: a download
    // of "abc" is stored as "abc\n".
    SaveTxtToLocal(cacheName, text);
    Complete(&text);
}

void UHttp::Complete(const std::string* text) {
    // Image loads come here without text, so texture must be set before the call for the listener
    // to find it.
    if (!text) {
        dispatchEvent(EVENT_HTTP_LOCDCOMPLTE);
        return;
    }
    // A listener has to any_cast to exactly this shared_ptr type, since std::any does no
    // conversion.
    auto data = std::make_shared<Corvane::Core::Events::EventData>(0, *text);
    dispatchEvent(EVENT_HTTP_LOCDCOMPLTE, engine::Value(std::any(data)));
}

void UHttp::Fail(const std::string& why) {
    engine::Log::warn("UHttp: ", why);
    dispatchEvent(EVENT_HTTP_ERROR);
}

void UHttp::Dispose() {
    texture.reset();
    // Cancelling comes before clear because clear only gives up this loader's pointers, and the
    // requests are shared.
    for (auto& r : requests_) r->cancel();
    requests_.clear();
    EventDispatcher::Dispose();
}

// Covers a node destroyed without Dispose; after Dispose the list is empty and the loop does
// nothing.
void UHttp::onDestroy() {
    for (auto& r : requests_) r->cancel();
    requests_.clear();
    EventDispatcher::onDestroy();
}

}  // namespace duolink
