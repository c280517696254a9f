/*
 * Checks that valid UTF-8 passes through unchanged and that broken bytes are replaced.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    // The UTF-8 form of U+FFFD. Broken sequences get one for each byte here, so the three
    // surrogate bytes become three.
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
        // Text is valid exactly when the repair had nothing to change.
        EXPECT_EQ(engine::isValidUtf8(c.in), c.in == c.out) << c.in;
    }
}

}  // namespace
