#pragma once

#include <string>
#include <string_view>

namespace engine {

// Texts from outside (the host, a server, a stored value) may be any bytes.
// Whatever is shown, stored or written as JSON is made valid UTF-8 first.
bool isValidUtf8(std::string_view s);
// `s` with every invalid sequence replaced by U+FFFD; valid text unchanged.
std::string validUtf8(std::string_view s);

}  // namespace engine
