#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "engine/io/Image.h"
#include "engine/net/WebRequest.h"

namespace engine {
class Node;
}

namespace duolink {

// Loads one text file or one image for its caller: from the application's
// resources, from the local cache folder, or from the web (and then keeps a
// copy in the cache folder). The result is one of two events. Each caller
// makes its own loader on a fresh node, listens to it and disposes it after
// the result.
class UHttp : public Corvane::Core::Events::EventDispatcher {
public:
    // Completion; for text loads the payload's text holds the text.
    static inline const std::string EVENT_HTTP_LOCDCOMPLTE = "http_locd_comleted";
    // Failure; no payload.
    static inline const std::string EVENT_HTTP_ERROR = "http_locd_error";
    static constexpr int image = 1;
    static constexpr int json = 2;
    // Caps of a download: the level file, and a promotion icon (its bytes
    // and its pixels).
    static constexpr size_t kTextCap = 4u << 20;
    static constexpr size_t kImageCap = 1u << 20;
    static constexpr long long kImagePixels = 1024LL * 1024;

    // A loader on a fresh node under `parent`.
    static UHttp* Create(engine::Node* parent);

    // Resource loads finish before this returns; local and web loads report
    // on a later frame. A file name that would leave the cache folder is
    // refused with the error event.
    void Read(const std::string& fileName, int kind, bool check, bool fromResources,
              const std::optional<std::string>& path = std::nullopt);

    // Whether the cache folder holds the file; creates a missing folder.
    static bool CheckLocalFile(const std::string& fileName);
    // The cache folder, ending with "/".
    static std::string GetLocalDataPath();
    // Mode 1: the name without its extension; mode 2: the part after the
    // last "/"; any other mode: none.
    static std::optional<std::string> GetFileName(const std::string& name, int mode);
    static bool SaveImageToLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
    // Writes the text followed by one line end.
    static bool SaveTxtToLocal(const std::string& fileName, const std::string& text);

    std::shared_ptr<engine::Texture> GetTexture() const { return texture; }
    void Dispose() override;
    void onDestroy() override;

    std::shared_ptr<engine::Texture> texture;

private:
    void ReadResource(const std::string& fileName, int kind);
    void LoadLocal(const std::string& fileName, int kind);
    void LoadWeb(const std::string& fileName, int kind, const std::optional<std::string>& path);
    void request(const std::string& url, void (UHttp::*onDone)(engine::WebRequest&, const std::string&),
                 std::string cacheName, int kind, bool local);
    void OnLocalImage(engine::WebRequest& req, const std::string& cacheName);
    void OnLocalText(engine::WebRequest& req, const std::string& cacheName);
    void OnWebImage(engine::WebRequest& req, const std::string& cacheName);
    void OnWebText(engine::WebRequest& req, const std::string& cacheName);
    void Complete(const std::string* text = nullptr);
    void Fail(const std::string& why);

    std::vector<std::shared_ptr<engine::WebRequest>> requests_;
};

}  // namespace duolink
