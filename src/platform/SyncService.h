#pragma once

#include <array>
#include <string>

#include "engine/base/Json.h"
#include "engine/net/WebRequest.h"

namespace duolink {

class PhoneInterface;

// The sync-server exchanges: progress fetch and upload, online
// configuration and promotion statistics. Each request runs on the engine's
// web request, owned by the platform interface object, and its reply is
// applied to the game data store field by field on a later frame.
class SyncService {
public:
    static inline const std::string EVENT_UPDATE_COMPLETE = "Event_UpdateComplete";
    static constexpr const char* PORT_PROGRESS = "7538";
    static constexpr const char* PORT_CONFIG = "7539";
    static constexpr const char* PORT_STATISTICS = "7540";
    // The ports requests go to: the protocol's, unless --sync-ports moved
    // them (zeros, or a reset, bring the protocol's back).
    struct Ports {
        std::string progress = PORT_PROGRESS, config = PORT_CONFIG, statistics = PORT_STATISTICS;
    };
    static const Ports& ports();
    static void SetPorts(const std::array<int, 3>& progressConfigStatistics);
    // Every reply is a small JSON object; anything longer is refused whole.
    static constexpr size_t kReplyCap = 64 * 1024;
    // The activation grant and the balance it may raise.
    static constexpr int kMaxGemGrant = 10000;
    static constexpr int kMaxGems = 9999999;

    // The shared request spacing: refuses a request less than
    // CONNECTSPACETIME seconds after the last allowed one.
    static bool enableConnectService(PhoneInterface& pi);
    static void RequestGameData(PhoneInterface& pi);
    static void UpdateOnlineConfig(PhoneInterface& pi);
    // False when the spacing dropped the upload.
    static bool SaveLeveStarAndScore(PhoneInterface& pi, int score, const std::string& starText,
                                     const std::string& scoreText);
    static void SubmitTuiStatistics(PhoneInterface& pi, const std::string& storeId, int kind);
    static void SubmitStatistics(PhoneInterface& pi, const std::string& storeId, int kind);

    // Applies one reply field to the store. A field missing or of another
    // JSON type than the protocol gives is skipped with a log line.
    static void SaveKeyValue(const std::string& key, const std::string& replyText, const engine::Json& reply);
    static std::string adaptationHost(const std::string& base, const std::string& port);

    // "android", or "iphone" on iOS, as every exchange sends it.
    static std::string phoneType();

private:
    static void post(PhoneInterface& pi, const std::string& port, engine::WebRequest::Form form,
                     void (*onReply)(PhoneInterface&, engine::WebRequest&), bool finishAtQuit = false);
    static void OnGameData(PhoneInterface& pi, engine::WebRequest& req);
    static void OnOnlineConfig(PhoneInterface& pi, engine::WebRequest& req);
    static void OnUpload(PhoneInterface& pi, engine::WebRequest& req);
    static void DispatchUpdateComplete(PhoneInterface& pi, int code, const std::string& state);
};

}  // namespace duolink
