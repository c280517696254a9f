#pragma once

#include <string>

namespace engine {

// Identity of the running platform and device.
class PlatformInfo {
public:
    static std::string platform() { return "desktop"; }
    // A random UUID v4 made on first use and kept in the data folder as
    // "device-id"; a missing or garbled file gets a new id.
    static std::string deviceId();
    static bool isDeviceId(const std::string& text);
    // Forgets the id read so far, so the next call reads the file again (tests).
    static void reset();
};

}  // namespace engine
