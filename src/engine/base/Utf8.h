#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Texts from outside (the host, a server, a stored value) may be any bytes.
// Whatever is shown, stored or written as JSON is made valid UTF-8 first.
bool isValidUtf8(std::string_view s);
// `s` with every invalid sequence replaced by U+FFFD; valid text unchanged.
std::string validUtf8(std::string_view s);
// The code points of `s`; each byte of an invalid sequence reads as U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view s);
void appendUtf8(std::string& out, char32_t cp);
std::string encodeUtf8(const std::vector<char32_t>& cps);

}  // namespace engine
