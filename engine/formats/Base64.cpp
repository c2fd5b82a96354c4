/*
 * Converts between raw bytes and base64 text by regrouping bits: three 8-bit bytes become four
 * 6-bit symbols, and decoding collects symbols until a whole byte is ready. Both directions work
 * on strings used as byte containers and keep no state between calls.
 */
#include "formats/Base64.h"

#include "formats/XmlText.h"

namespace jb {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64Encode(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Writing the test as i + 2 < size keeps it from wrapping for inputs shorter than three bytes.
    // The unsigned char casts stop bytes of 0x80 and above from sign-extending over their
    // neighbours.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                     (unsigned char)bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing low bytes count as zero bits and '=' fills the group to four characters: "M"
        // gives "TQ==" and "Ma" gives "TWE=".
        unsigned v = (unsigned char)bytes[i] << 16;
        if (rest == 2) v |= (unsigned char)bytes[i + 1] << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// On failure out may hold the bytes decoded before the bad character.
bool base64Decode(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    unsigned accumulator = 0;
    int bits = 0;
    int padding = 0;
    size_t symbols = 0;  // alphabet characters and '=' seen
    for (unsigned char c : text) {
        if (isXmlSpace(c)) continue;
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        int v = sextet(c);
        if (v < 0 || padding > 0) return false;  // foreign character, or data after padding
        ++symbols;
        // Old bits shift out at the top harmlessly, since just the lowest bits are read. For
        // "TQ==", 19 and 16 make 1232 with 12 bits; shifting right by 4 gives 77, 'M', and the 4
        // spare bits are dropped.
        accumulator = (accumulator << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((accumulator >> bits) & 0xFF);
        }
    }
    if (padding > 2) return false;
    // Unpadded input is accepted; padded input must fill whole four-character groups.
    if (padding > 0 && symbols % 4 != 0) return false;
    // A single leftover sextet cannot encode a byte.
    if ((symbols - padding) % 4 == 1) return false;
    return true;
}

}  // namespace jb
