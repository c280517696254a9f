#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Running programs through the shell from tests, with fixed command words
// and quoted temporary paths.
namespace testsupport {

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string quoted(const std::filesystem::path& p) {
    std::ostringstream q;
    q << '\'' << p.string() << '\'';
    return q.str();
}

// The command's exit code; -1 when it did not exit normally.
inline int shell(const std::string& cmd) {
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

inline bool haveTool(const std::string& tool) { return shell("command -v " + tool + " > /dev/null 2>&1") == 0; }

}  // namespace testsupport
