#pragma once
#include <string>

namespace jb {

// Standard base64 (RFC 4648 alphabet, '=' padding). Decoding skips ASCII whitespace, as files
// wrap long runs over lines; any other foreign character or bad padding gives false.
std::string base64Encode(const std::string& bytes);
bool base64Decode(const std::string& text, std::string& out);

}  // namespace jb
