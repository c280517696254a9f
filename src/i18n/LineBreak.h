#pragma once

namespace duolink::i18n {

// Scripts written without spaces between words (Han, kana, Hangul, and
// their full-width punctuation): a row may break before such a character.
constexpr bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

}  // namespace duolink::i18n
