#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dlserver {

// The command line: serving and the maintainer's commands. Returns the exit
// code: 0 done, 1 failed, 2 bad usage.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace dlserver
