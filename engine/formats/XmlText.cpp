/*
 * Escapes text for XML, passing bytes of 0x80 and above through unchanged so that UTF-8 survives.
 */
#include "formats/XmlText.h"

#include <cstdio>

namespace jb {

void appendXmlEscaped(std::string& out, const std::string& text, bool attribute) {
    // Readers drop content that is only whitespace, so such text is written as references.
    const bool onlySpace = !text.empty() && text.find_first_not_of(" \t\n\r") == std::string::npos;
    const bool rawLines = !attribute && !onlySpace;
    for (char ch : text) {
        unsigned char c = (unsigned char)ch;
        // Each continue moves on to the next character of the loop, skipping the reference check
        // below.
        switch (c) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += attribute ? "&quot;" : "\""; continue;
            case '\'': out += attribute ? "&apos;" : "'"; continue;
            case 0: continue;
            default: break;
        }
        // In content "a\nb" stays raw, in an attribute it becomes "a&#10;b", and a lone space
        // becomes "&#32;". Carriage returns are always references, since XML parsers turn raw ones
        // into line feeds.
        bool reference = (c < 0x20 && !(rawLines && (c == '\n' || c == '\t'))) || (onlySpace && c == ' ');
        if (reference) {
            char ref[8];
            std::snprintf(ref, sizeof ref, "&#%u;", c);
            out += ref;
        } else {
            out += ch;
        }
    }
}

}  // namespace jb
