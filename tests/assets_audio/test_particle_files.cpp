// The particle effects parse as property lists with the particle-designer keys, and their
// textures are both beside them and embedded.
#include <gtest/gtest.h>

#include "formats/Base64.h"
#include "formats/Plist.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// JB_RESOURCES is a string supplied by the build, and the closing slash lets a bare file name be
// appended.
const std::string kParticles = std::string(JB_RESOURCES) + "/particles/";

// Binary mode keeps the bytes exactly as stored, which the signature and texture comparisons rely
// on. A file that can't be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test asks for a number under each of these names. The texture keys hold text and are looked
// up separately.
const char* const kNumberKeys[] = {
    "maxParticles", "duration", "emitterType", "particleLifespan", "particleLifespanVariance",
    "speed", "speedVariance", "angle", "angleVariance", "gravityx", "gravityy",
    "radialAcceleration", "tangentialAcceleration", "startColorRed", "startColorGreen",
    "startColorBlue", "startColorAlpha", "startColorVarianceRed", "startColorVarianceAlpha",
    "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
    "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "rotationStart",
    "rotationEnd", "blendFuncSource", "blendFuncDestination", "sourcePositionVariancex",
    "sourcePositionVariancey", "maxRadius", "minRadius", "rotatePerSecond"};

// Inflates a gzip stream; empty on error.
std::string gunzip(const std::string& gz) {
    // Zeroed fields give zlib its default allocator, and inflateInit2 reads them, so they must be
    // set before that call.
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // wrapper.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    // Each turn offers the whole buffer again. An output of 40000 bytes comes out as 16384, 16384
    // and 7232. A stream that is cut short ends the loop too, because inflate reports an error
    // once it can make no progress.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    // Output gathered before an error is dropped, so a damaged stream can't pass for a shorter
    // texture.
    return rc == Z_STREAM_END ? out : std::string();
}

class ParticleFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ParticleFile, HasTheDesignerKeysAndItsTexture) {
    const std::string path = kParticles + GetParam();
    jb::PlistValue root;
    std::string error;
    ASSERT_TRUE(jb::parsePlist(readFile(path), root, error)) << path << ": " << error;
    ASSERT_TRUE(root.isDict());
    for (const char* key : kNumberKeys) {
        const jb::PlistValue* v = root.find(key);
        // This stops the test on a missing key, so the lookups after the loop can be dereferenced
        // without another check.
        ASSERT_NE(v, nullptr) << path << " lacks " << key;
        EXPECT_TRUE(v->type() == jb::PlistValue::Type::Integer ||
                    v->type() == jb::PlistValue::Type::Real)
            << path << ": " << key;
    }
    EXPECT_GT(root.find("maxParticles")->asInt(), 0);
    EXPECT_GT(root.find("particleLifespan")->asDouble(), 0.0);
    EXPECT_EQ(root.find("emitterType")->asInt(), 0);

    const jb::PlistValue* texture = root.find("textureFileName");
    ASSERT_NE(texture, nullptr);
    const std::string png = readFile(kParticles + texture->asString());
    // More than eight bytes means there is something behind the signature. A missing file fails
    // here because it reads as empty.
    ASSERT_GT(png.size(), 8u) << texture->asString() << " is missing";
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);

    const jb::PlistValue* embedded = root.find("textureImageData");
    ASSERT_NE(embedded, nullptr);
    std::string gz;
    ASSERT_TRUE(jb::base64Decode(embedded->asString(), gz));
    // A failed gunzip is empty and png is not, so a broken embedded stream shows up as a
    // difference.
    EXPECT_EQ(gunzip(gz), png) << "the embedded texture differs from " << texture->asString();
}

INSTANTIATE_TEST_SUITE_P(Effects, ParticleFile,
                         ::testing::Values("leaf0.plist", "leaf1.plist", "ice0.plist",
                                           "ice1.plist", "reParticle.plist"),
                         [](const auto& info) {
                             // Test names can't contain a dot, so "leaf0.plist" becomes "leaf0".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
