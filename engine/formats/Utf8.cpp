/*
 * Converts between UTF-8 bytes and code points. The decoder checks each sequence byte by byte and
 * substitutes kReplacement for bad input, while the encoder picks one to four bytes by the size of
 * the code point.
 */
#include "formats/Utf8.h"

namespace jb::utf8 {

namespace {

char32_t decodeSequence(std::string_view text, size_t& at, bool& wellFormed) {
    wellFormed = false;
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // The lead byte is consumed whatever follows, so each call advances and loops over the text
    // end.
    ++at;
    if (lead < 0x80) {
        wellFormed = true;
        return lead;
    }
    int continuations = 0;
    char32_t code = 0;
    // The allowed range of the first continuation byte excludes overlong forms, surrogates and
    // values above U+10FFFF; every later one is 0x80..0xBF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Reached for stray continuation bytes 0x80..0xBF and for 0xC0, 0xC1 and 0xF5..0xFF, which
        // cannot start a valid sequence.
        return kReplacement;
    }
    for (int k = 0; k < continuations; ++k) {
        if (at >= text.size()) return kReplacement;
        const unsigned char next = static_cast<unsigned char>(text[at]);
        // The offending byte is not consumed: E2 82 41 gives kReplacement and the next call reads
        // 'A'.
        if (next < low || next > high) return kReplacement;
        // For E2 82 AC the code goes from 2 to 130 to 8364, which is U+20AC.
        code = (code << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
        ++at;
    }
    wellFormed = true;
    return code;
}

}  // namespace

char32_t decode(std::string_view text, size_t& at, bool* wellFormed) {
    bool ok = false;
    const char32_t code = decodeSequence(text, at, ok);
    if (wellFormed) *wellFormed = ok;
    return code;
}

std::vector<char32_t> decodeAll(std::string_view text) {
    std::vector<char32_t> out;
    // Each character takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) out.push_back(decode(text, at));
    return out;
}

void append(std::string& out, char32_t code) {
    // Substituted before the length is chosen, so the replacement is written in its normal
    // three-byte form, EF BF BD.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacement;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace jb::utf8
