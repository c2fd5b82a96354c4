/*
 * Checks decoding and encoding of UTF-8 against fixed bytes. A table covers whole strings, one
 * test steps through decode by hand, and the last one checks append.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/Utf8.h"

namespace {

constexpr char32_t R = jb::utf8::kReplacement;

struct DecodeCase {
    const char* name;
    // The literals are split before "A" because A is a hex digit and would otherwise become part
    // of the escape.
    std::string bytes;
    // A sequence cut short gives one replacement: e2 82 becomes R. Bytes that form no valid start
    // give one each: e0 80 af becomes R, R, R.
    std::vector<char32_t> codes;
};

// Each ill-formed sequence is followed by "A": it must come out whole after the replacement.
const std::vector<DecodeCase> kDecodeCases = {
    {"ascii", "Az", {'A', 'z'}},
    {"two bytes", "\xc3\xa9" "A", {0xE9, 'A'}},
    {"three bytes", "\xe2\x82\xac" "A", {0x20AC, 'A'}},
    {"four bytes", "\xf0\x9f\x8d\x89" "A", {0x1F349, 'A'}},
    {"the highest", "\xf4\x8f\xbf\xbf" "A", {0x10FFFF, 'A'}},
    {"a real replacement character", "\xef\xbf\xbd" "A", {R, 'A'}},
    {"truncated two", "\xc3" "A", {R, 'A'}},
    {"truncated three", "\xe2\x82" "A", {R, 'A'}},
    {"truncated four", "\xf0\x9f\x8d" "A", {R, 'A'}},
    {"truncated at the end", "A\xe2\x82", {'A', R}},
    {"overlong two", "\xc0\xaf" "A", {R, R, 'A'}},
    {"overlong three", "\xe0\x80\xaf" "A", {R, R, R, 'A'}},
    {"overlong four", "\xf0\x80\x80\xaf" "A", {R, R, R, R, 'A'}},
    {"surrogate", "\xed\xa0\x80" "A", {R, R, R, 'A'}},
    {"above U+10FFFF", "\xf4\x90\x80\x80" "A", {R, R, R, R, 'A'}},
    {"not a lead byte", "\xf8\x88\x80\x80\x80" "A", {R, R, R, R, R, 'A'}},
    {"stray continuation", "\x80" "A", {R, 'A'}},
    {"two stray continuations", "\xbf\x80" "A", {R, R, 'A'}},
    {"lead byte before a lead byte", "\xe2\xc3\xa9" "A", {R, 0xE9, 'A'}},
};

}  // namespace

TEST(Utf8, DecodesWellFormedTextAndReplacesEachIllFormedSequenceAlone) {
    for (const DecodeCase& c : kDecodeCases) EXPECT_EQ(jb::utf8::decodeAll(c.bytes), c.codes) << c.name;
}

TEST(Utf8, TellsAReplacementFromAnIllFormedSequence) {
    // The first three bytes are a correctly encoded U+FFFD, and ff never occurs in UTF-8. Both
    // decode to R, so only the flag tells them apart.
    const std::string text = "\xef\xbf\xbd\xff";
    size_t at = 0;
    bool wellFormed = false;
    EXPECT_EQ(jb::utf8::decode(text, at, &wellFormed), R);
    EXPECT_TRUE(wellFormed);
    // decode moves the position itself: past three bytes here, then past the single bad one to 4.
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(jb::utf8::decode(text, at, &wellFormed), R);
    EXPECT_FALSE(wellFormed);
    EXPECT_EQ(at, 4u);
}

TEST(Utf8, EncodesWhatItDecodes) {
    struct Case {
        char32_t code;
        std::string bytes;
    };
    // A surrogate (0xD800) and a code above 0x10FFFF have no valid encoding, so append writes the
    // replacement's three bytes for them.
    const Case cases[] = {{'A', "A"},        {0xE9, "\xc3\xa9"},         {0x20AC, "\xe2\x82\xac"},
                          {0x1F349, "\xf0\x9f\x8d\x89"}, {0xD800, "\xef\xbf\xbd"}, {0x110000, "\xef\xbf\xbd"}};
    for (const Case& c : cases) {
        std::string out;
        jb::utf8::append(out, c.code);
        EXPECT_EQ(out, c.bytes) << std::hex << c.code;
    }
}
