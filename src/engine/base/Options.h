#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Log.h"

namespace engine {

// The command line. Each option is one row of the table in Options.cpp;
// adding an option means adding a field here and a row there.
struct Options {
    bool headless = false;
    int width = 0, height = 0;  // --size; 0 keeps the mode's default
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::string script;  // a file, "-" for standard input, empty for play
    LogLevel logLevel = LogLevel::Info;
    // Read by later layers: the level file, the sync server, the text and
    // image server, and the game's debug flag.
    std::string levels;
    std::string server;
    std::string contentServer;
    // --sync-ports: progress, configuration and statistics ports of a sync
    // server moved off the protocol's (a test's, or one behind a port
    // offset); zeros keep the protocol's.
    std::array<int, 3> syncPorts{};
    bool debug = false;
    // --renderer: auto picks SDL's software renderer where the GPU driver
    // would only rasterise on the CPU.
    enum class Renderer { Auto, Gpu, Software };
    Renderer renderer = Renderer::Auto;

    enum class Outcome { Run, Exit, Error };
    // Run: start the game. Exit: `message` (help or version) goes to
    // standard output, exit 0. Error: `message` goes to standard error,
    // exit 2.
    static Outcome parse(int argc, const char* const* argv, Options& out, std::string& message);
    static std::string usage();

    bool scripted() const { return !script.empty(); }
    // --seed, else 1 for scripted runs (so they reproduce), else the clock.
    std::uint64_t effectiveSeed() const;
};

}  // namespace engine
