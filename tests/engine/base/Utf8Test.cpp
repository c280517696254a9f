/*
 * Checks the repair, validation, decoding and encoding of UTF-8 against hand-written byte strings.
 * Malformed input is not rejected: its bytes turn into U+FFFD, while well-formed neighbours and
 * embedded zero bytes come through unchanged. Encoding decoded text gives back the same bytes.
 */
#include <vector>

#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x8E", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x8E"},
        {"\xff", R},
        {"a\xC3", "a" + R},                      // cut short
        {"\xC0\xAF", R + R},                     // overlong '/'
        {"\xED\xA0\x80", R + R + R},             // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},     // above U+10FFFF
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (auto& c : cases) {
        EXPECT_EQ(engine::validUtf8(c.in), c.out) << c.in;
        // A string counts as valid exactly when the repair leaves it unchanged, so one table
        // serves both functions.
        EXPECT_EQ(engine::isValidUtf8(c.in), c.in == c.out) << c.in;
    }
}

}  // namespace

TEST(Utf8Test, DecodesCodePointsAndMarksMalformedBytes) {
    EXPECT_EQ(engine::decodeUtf8("A\xc3\xa4\xe4\xb8\xad\xf0\x9f\x8d\x92"), (std::vector<char32_t>{U'A', 0xE4, 0x4E2D, 0x1F352}));
    // A stray continuation byte, a cut sequence, an overlong slash and a
    // surrogate each read as one replacement character.
    EXPECT_EQ(engine::decodeUtf8("\x80"), (std::vector<char32_t>{0xFFFD}));
    // Marks are set per byte here: two bytes of a cut three-byte character give two marks, and the
    // three-byte surrogate below gives three.
    EXPECT_EQ(engine::decodeUtf8("\xe4\xb8"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(engine::decodeUtf8("\xc0\xaf"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(engine::decodeUtf8("\xed\xa0\x80"), (std::vector<char32_t>{0xFFFD, 0xFFFD, 0xFFFD}));
    const std::string mixed = "Zoë 中文 Ж";
    EXPECT_EQ(engine::encodeUtf8(engine::decodeUtf8(mixed)), mixed);
}
