// The script parser with any lines: every line either runs or is refused
// with a message, and nothing crashes. Frames never run (the app has been
// asked to quit), and lines naming a path outside the working folder are
// skipped, so a fuzzed `state` or `screenshot` cannot write elsewhere.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/app/ScriptRunner.h"
#include "engine/base/Log.h"
#include "engine/base/Options.h"

namespace {

std::unique_ptr<engine::App> g_app;
std::string g_dir;

void removeDir() {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::Off);
    std::string dir = (std::filesystem::temp_directory_path() / "duolink-fuzz-script-XXXXXX").string();
    if (!::mkdtemp(dir.data()) || ::chdir(dir.c_str()) != 0) std::abort();
    g_dir = dir;
    std::atexit(removeDir);
    engine::Options opts;
    opts.headless = true;
    opts.script = "-";
    opts.dataDir = dir + "/data";
    g_app = std::make_unique<engine::App>(opts);
    g_app->requestQuit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    engine::ScriptRunner runner(*g_app);
    std::size_t from = 0;
    while (from <= input.size()) {
        std::size_t nl = input.find('\n', from);
        std::string line = input.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        from = nl == std::string::npos ? input.size() + 1 : nl + 1;
        if (line.find('/') != std::string::npos || line.find("..") != std::string::npos) continue;
        std::string error;
        if (!runner.execute(line, error) && error.empty()) std::abort();  // a refusal always says why
    }
    return 0;
}
