#pragma once
#include <string>

namespace jb {

// XML's white space (space, tab, line feed, carriage return); unlike std::isspace it does not
// depend on the locale and leaves out vertical tab and form feed.
inline bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Appends text escaped for XML content or an attribute value. Control characters (and, in
// attributes, tab and line breaks) become character references, so any reader gets back the
// exact string (also text that is only whitespace); a NUL byte cannot be written and is dropped.
void appendXmlEscaped(std::string& out, const std::string& text, bool attribute);

}  // namespace jb
