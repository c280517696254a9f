#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace duolink::i18n {

// Code points of UTF-8 text; a malformed byte reads as U+FFFD, so a bad
// catalogue entry shows a box instead of cutting the text short.
std::vector<char32_t> decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t cp);
std::string encodeUtf8(const std::vector<char32_t>& cps);

// Scripts written without spaces between words (Han, kana, Hangul, and
// their full-width punctuation): a row may break before such a character.
bool breaksAnywhere(char32_t cp);

}  // namespace duolink::i18n
