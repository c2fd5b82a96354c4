/*
 * Checks that a property list comes back unchanged after being written and parsed, that
 * editor-style XML is read with loose conversions, and that bad input is refused. The round trip
 * starts from one dictionary filled with awkward strings, numbers, bytes and containers, which
 * goes out as text, back through the parser and out again. The failure cases look at three results
 * together: the return value, the reason text and the state left in the output value. A missing
 * file is checked through the captured log.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "formats/Plist.h"
#include "platform/FileUtils.h"
#include "ServiceTestSupport.h"

using jb::PlistValue;

namespace {

PlistValue everyType() {
    // Holds each byte value from 0 to 255 once, so the data element has to carry NUL and bytes
    // above 127. The length, 256 = 85 * 3 + 1, also makes the base64 form end in two padding
    // characters.
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += char(i);
    // The strings are ones XML handling easily changes: markup characters need escaping, text of
    // whitespace alone can be dropped, and a bare carriage return is read back as a newline.
    // Infinity and NaN have no ordinary decimal form, so they need their own spelling in the text.
    return PlistValue::makeDict({
        {"plain", PlistValue::makeString("fruit")},
        {"markup", PlistValue::makeString("a & b < c > d \"e\" 'f'")},
        {"spaced", PlistValue::makeString("  two lines\n\tand a tab  ")},
        {"only spaces", PlistValue::makeString(" \n ")},
        {"controls", PlistValue::makeString("cr\r\x01 end")},
        {"utf8", PlistValue::makeString("\xe8\xa5\xbf\xe7\x93\x9c")},
        {"empty", PlistValue::makeString("")},
        {"zero", PlistValue::makeInteger(0)},
        {"negative", PlistValue::makeInteger(-42)},
        {"big", PlistValue::makeInteger(std::numeric_limits<long long>::max())},
        {"tenth", PlistValue::makeReal(0.1)},
        {"tiny", PlistValue::makeReal(-1.5e-300)},
        {"infinite", PlistValue::makeReal(-std::numeric_limits<double>::infinity())},
        {"nan", PlistValue::makeReal(std::nan(""))},
        {"yes", PlistValue::makeBool(true)},
        {"no", PlistValue::makeBool(false)},
        {"when", PlistValue::makeDate("2024-05-01T12:30:00Z")},
        {"bytes", PlistValue::makeData(binary)},
        {"no bytes", PlistValue::makeData("")},
        {"list", PlistValue::makeArray({PlistValue::makeInteger(1), PlistValue::makeArray({}),
                                        PlistValue::makeDict({}), PlistValue::makeString("x")})},
        {"nested", PlistValue::makeDict({{"inner", PlistValue::makeDict({{"k", PlistValue::makeReal(2.5)}})}})},
    });
}

}  // namespace

TEST(Plist, EveryTypeSurvivesWriteAndRead) {
    const PlistValue original = everyType();
    const std::string text = writePlist(original);
    PlistValue back;
    std::string error;
    ASSERT_TRUE(jb::parsePlist(text, back, error)) << error << "\n" << text;
    // The dictionary holds a NaN, so this passes only while PlistValue's == counts two NaN reals
    // as equal, unlike == on plain doubles.
    EXPECT_TRUE(back == original) << text;
    // Member order is the written order.
    ASSERT_EQ(back.members().size(), original.members().size());
    for (size_t i = 0; i < back.members().size(); ++i)
        EXPECT_EQ(back.members()[i].first, original.members()[i].first);
    // The output is stable: writing what was read gives the same text.
    EXPECT_EQ(writePlist(back), text);
}

TEST(Plist, ReadsAnEditorStyleFileAndConvertsLeniently) {
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>maxParticles</key>
    <real>120.7</real>
    <key>duration</key>
    <string> -1 </string>
    <key>blendAdditive</key>
    <integer>1</integer>
    <key>flag</key>
    <string>YES</string>
    <key>count</key>
    <integer>3.0</integer>
    <key>count</key>
    <integer>4</integer>
    <key>name</key>
    <string><![CDATA[a<b]]></string>
    <key>frames</key>
    <array>
        <dict><key>x</key><integer>-7</integer></dict>
    </array>
    <key>png</key>
    <data>
        aGVs
        bG8=
    </data>
</dict>
</plist>
)";
    PlistValue v;
    std::string error;
    ASSERT_TRUE(jb::parsePlist(text, v, error)) << error;
    ASSERT_TRUE(v.isDict());
    // asInt() drops the fraction, 120.7 to 120, while asDouble() on the same member still gives
    // the full value.
    EXPECT_EQ(v.find("maxParticles")->asInt(), 120);
    EXPECT_DOUBLE_EQ(v.find("maxParticles")->asDouble(), 120.7);
    // The member is the string " -1 ", so the conversion has to ignore the spaces around the
    // number.
    EXPECT_EQ(v.find("duration")->asInt(), -1);
    EXPECT_DOUBLE_EQ(v.find("duration")->asDouble(), -1.0);
    EXPECT_TRUE(v.find("blendAdditive")->asBool());
    EXPECT_TRUE(v.find("flag")->asBool());
    EXPECT_EQ(v.find("count")->asInt(), 4);  // a repeated key takes the later value
    // The text has nine keys, but the two "count" entries share one member. The first of them, 3.0
    // inside <integer>, must still parse or the whole file would be refused.
    EXPECT_EQ(v.members().size(), 8u);
    EXPECT_EQ(v.find("name")->asString(), "a<b");
    ASSERT_TRUE(v.find("frames")->isArray());
    EXPECT_EQ(v.find("frames")->items().at(0).find("x")->asInt(), -7);
    // The base64 text is split over two indented lines: "aGVs" gives "hel" and "bG8=" gives "lo",
    // so whitespace inside <data> has to be skipped.
    EXPECT_EQ(v.find("png")->data(), "hello");
    EXPECT_EQ(v.find("missing"), nullptr);
    EXPECT_EQ(v.find("name")->asInt(99), 99);  // not a number: the fallback
}

TEST(Plist, BadInputGivesFalseAndAReason) {
    // These 80 arrays are properly closed, so the XML is well formed and only the depth limit can
    // refuse it.
    std::string deep;
    for (int i = 0; i < 80; ++i) deep += "<array>";
    for (int i = 0; i < 80; ++i) deep += "</array>";
    // These 5000 levels are never closed, so the reason expected is the XML one and not the depth
    // limit.
    std::string deeper;
    for (int i = 0; i < 5000; ++i) deeper += "<dict><key>k</key>";
    const struct {
        const char* name;
        // A std::string with its own length, because the binary plist case contains NUL bytes that
        // would cut a C string short.
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "bad XML"},
        {"not xml", "fruit!", "bad XML"},
        {"binary plist", std::string("bplist00\xd1\x01\x02\0\0", 13), "bad XML"},
        {"truncated", "<plist><dict><key>a</key>", "bad XML"},
        {"empty plist", "<plist version=\"1.0\"/>", "empty <plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", "without a value"},
        {"member without key", "<dict><string>x</string></dict>", "without <key>"},
        {"bad integer", "<plist><integer>twelve</integer></plist>", "bad integer"},
        {"bad real", "<plist><real>1.2.3</real></plist>", "bad real"},
        {"bad data", "<plist><data>@@@@</data></plist>", "bad base64"},
        {"unknown element", "<plist><fruit/></plist>", "unknown element <fruit>"},
        {"nesting", deep, "nesting too deep"},
        {"deeper nesting", deeper, "bad XML"},
    };
    for (const auto& c : cases) {
        // Starts with a value in place, so the None check below proves that a failed parse clears
        // the output instead of leaving old content.
        PlistValue v = PlistValue::makeString("stale");
        std::string error;
        EXPECT_FALSE(jb::parsePlist(c.bytes, v, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(v.type(), PlistValue::Type::None) << c.name;
    }
}

TEST(Plist, LoadingAMissingFileLogsThePath) {
    jbtest::LogCapture logs;
    PlistValue v;
    EXPECT_FALSE(jb::loadPlistFile("/nonexistent/particles/fire.plist", v));
    EXPECT_EQ(logs.countContaining("can not read file: /nonexistent/particles/fire.plist"), 1);
}
