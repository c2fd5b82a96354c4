#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace jb::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character that starts at text[at] and moves at past it. An ill-formed sequence (a
// stray continuation byte, a lead byte without its continuation bytes, an overlong form, a
// surrogate, a value above U+10FFFF) gives kReplacement and moves past its longest well-formed
// start only, so the character after it is never swallowed; wellFormed (when given) tells the two
// apart. at must be below text.size().
char32_t decode(std::string_view text, size_t& at, bool* wellFormed = nullptr);

// Every character of text, ill-formed sequences as kReplacement.
std::vector<char32_t> decodeAll(std::string_view text);

// Appends the UTF-8 form of a code point; a surrogate or a value above U+10FFFF appends
// kReplacement.
void append(std::string& out, char32_t code);

}  // namespace jb::utf8
