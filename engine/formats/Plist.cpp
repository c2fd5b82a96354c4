/*
 * Reads XML property lists into PlistValue trees and writes such trees back as XML. Parsing goes
 * from tinyxml2's document to Reader, which recurses through arrays and dicts and records the
 * reason for a failure; the result reaches the caller only when the whole tree is good. Writing
 * walks the tree recursively, escaping text and encoding data on the way. The lenient accessors
 * share their number parsing and clamping helpers with the reader.
 */
#include "formats/Plist.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <unordered_map>

#include <tinyxml2.h>

#include "formats/Base64.h"
#include "base/Log.h"
#include "formats/XmlText.h"
#include "platform/FileUtils.h"

namespace jb {

namespace {

// Far beyond any real file (sprite sheets and particle files are a few hundred KiB).
constexpr size_t kMaxPlistBytes = 64u << 20;
// tinyxml2 stops at 100 nested elements already; a dict level costs one element here.
constexpr int kMaxDepth = 64;

// Null, which tinyxml2 returns for an element without text, becomes an empty string, so callers
// can pass GetText() straight in.
std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Whole text as a number; false when something other than the number is there.
bool parseDouble(const std::string& s, double& out) {
    // strtod also takes "inf" and "nan", which lets the output of formatReal be read back. The end
    // pointer must reach the end of the string, so "12px" is refused.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

bool parseInteger(const std::string& s, long long& out) {
    if (s.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would
    // reject good numbers. Text out of range returns false, and callers then try it as a double.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end == s.c_str() + s.size();
}

// Drops the fraction toward zero (-3.9 gives -3). Converting a double outside the range of long
// long is undefined behaviour, so magnitudes from 9.2e18 up, infinities included, saturate before
// the cast; NaN has no integer meaning and gives the fallback.
long long clampToInteger(double v, long long fallback) {
    if (std::isnan(v)) return fallback;
    if (v >= 9.2e18) return LLONG_MAX;
    if (v <= -9.2e18) return LLONG_MIN;
    return (long long)v;
}

int clampToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

std::string formatReal(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buffer[40];
    // The shortest form that reads back as the same double.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
        if (std::strtod(buffer, nullptr) == v) break;
    }
    return buffer;
}

// Turns XML elements into values. Each step returns false on the first problem, and that result is
// passed straight up, so error keeps the message from the place that failed.
struct Reader {
    std::string error;

    bool fail(const std::string& why, const tinyxml2::XMLElement* at) {
        error = why + " (line " + std::to_string(at->GetLineNum()) + ")";
        return false;
    }

    // Calls itself for array items and, through dict, for member values, adding one to depth each
    // time. The root is at depth 0 and depth 64 is still accepted. The out parameter is assigned
    // only once the element has been read successfully.
    bool value(const tinyxml2::XMLElement* e, PlistValue& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep", e);
        const std::string name = e->Name();
        if (name == "dict") return dict(e, out, depth);
        if (name == "array") {
            std::vector<PlistValue> items;
            for (auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
                items.emplace_back();
                // The item is parsed in place. The reference from back() stays valid because
                // nested calls grow their own vectors, not this one.
                if (!value(child, items.back(), depth + 1)) return false;
            }
            out = PlistValue::makeArray(std::move(items));
            return true;
        }
        if (name == "string") {
            out = PlistValue::makeString(e->GetText() ? e->GetText() : "");
            return true;
        }
        if (name == "integer") {
            std::string text = trimmed(e->GetText());
            long long v = 0;
            double d = 0;
            // The exact integer parse comes first so that large values keep every digit. "3.0"
            // stops at the point and goes through the double path to 3; a number too large for
            // long long saturates there. NaN is refused, so the fallback of 0 is not used.
            if (parseInteger(text, v)) {
                out = PlistValue::makeInteger(v);
            } else if (parseDouble(text, d) && !std::isnan(d)) {
                out = PlistValue::makeInteger(clampToInteger(d, 0));  // "3.0" from careless writers
            } else {
                return fail("bad integer '" + text.substr(0, 40) + "'", e);
            }
            return true;
        }
        if (name == "real") {
            std::string text = trimmed(e->GetText());
            double d = 0;
            if (!parseDouble(text, d)) return fail("bad real '" + text.substr(0, 40) + "'", e);
            out = PlistValue::makeReal(d);
            return true;
        }
        if (name == "true" || name == "false") {
            out = PlistValue::makeBool(name == "true");
            return true;
        }
        if (name == "date") {
            out = PlistValue::makeDate(trimmed(e->GetText()));
            return true;
        }
        if (name == "data") {
            std::string bytes;
            if (!base64Decode(e->GetText() ? e->GetText() : "", bytes)) return fail("bad base64 in <data>", e);
            out = PlistValue::makeData(std::move(bytes));
            return true;
        }
        return fail("unknown element <" + name.substr(0, 40) + ">", e);
    }

    // Consumes children in pairs, a <key> and then its value element. Members keep file order, and
    // index maps each key to its position so that repeats are found without scanning.
    bool dict(const tinyxml2::XMLElement* e, PlistValue& out, int depth) {
        std::vector<std::pair<std::string, PlistValue>> members;
        std::unordered_map<std::string, size_t> index;
        for (auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::string(child->Name()) != "key") return fail("<dict> member without <key>", child);
            std::string key = child->GetText() ? child->GetText() : "";
            const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
            if (!valueElement) return fail("<key>" + key.substr(0, 40) + "</key> without a value", child);
            PlistValue v;
            if (!value(valueElement, v, depth + 1)) return false;
            // As in other readers, a repeated key takes the later value.
            auto found = index.find(key);
            if (found != index.end()) {
                // The later value takes the earlier position: keys a, b, a give a with its second
                // value, then b.
                members[found->second].second = std::move(v);
            } else {
                // The size is taken before the append, so it is the position the member is about
                // to get; key must be copied into index before it is moved away.
                index.emplace(key, members.size());
                members.emplace_back(std::move(key), std::move(v));
            }
            // Steps onto the value so that the loop's own advance lands on the next key.
            child = valueElement;
        }
        out = PlistValue::makeDict(std::move(members));
        return true;
    }
};

// Writes the value's own indentation first, so callers must be at the start of a line; every case
// ends with a line break to keep that true for the next value.
void writeValue(std::string& out, const PlistValue& v, int indent) {
    out.append(size_t(indent), '\t');
    auto simple = [&out](const char* tag, const std::string& text) {
        out += '<';
        out += tag;
        out += '>';
        appendXmlEscaped(out, text, false);
        out += "</";
        out += tag;
        out += ">\n";
    };
    switch (v.type()) {
        case PlistValue::Type::None:
            // The negated literal is false, so debug builds stop here. With assertions off, an
            // empty string is written, which keeps a dict's key paired with a value.
            assert(!"writePlist: a value without a type");
            out += "<string></string>\n";
            break;
        case PlistValue::Type::String: simple("string", v.asString()); break;
        case PlistValue::Type::Integer: simple("integer", std::to_string(v.asInteger())); break;
        case PlistValue::Type::Real: simple("real", formatReal(v.asDouble())); break;
        case PlistValue::Type::Boolean: out += v.asBool() ? "<true/>\n" : "<false/>\n"; break;
        case PlistValue::Type::Date: simple("date", v.asString()); break;
        case PlistValue::Type::Data: simple("data", base64Encode(v.data())); break;
        case PlistValue::Type::Array:
            if (v.items().empty()) {
                out += "<array/>\n";
                break;
            }
            out += "<array>\n";
            for (const auto& item : v.items()) writeValue(out, item, indent + 1);
            // The nested items ended on a fresh line, so the closing tag needs its own tabs.
            out.append(size_t(indent), '\t');
            out += "</array>\n";
            break;
        case PlistValue::Type::Dict:
            if (v.members().empty()) {
                out += "<dict/>\n";
                break;
            }
            out += "<dict>\n";
            for (const auto& [key, member] : v.members()) {
                out.append(size_t(indent + 1), '\t');
                out += "<key>";
                appendXmlEscaped(out, key, false);
                out += "</key>\n";
                writeValue(out, member, indent + 1);
            }
            out.append(size_t(indent), '\t');
            out += "</dict>\n";
            break;
    }
}

}  // namespace

// Like the other factories, sets type_ and just the field that belongs to that type; the rest keep
// their defaults, and the accessors choose the field to read from type_.
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(long long i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}

PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.number_ = d;
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Boolean;
    // Kept as 0 or 1 in the field reals use, so numeric conversions treat both types alike.
    v.number_ = b ? 1 : 0;
    return v;
}

PlistValue PlistValue::makeDate(std::string iso8601) {
    PlistValue v;
    v.type_ = Type::Date;
    v.text_ = std::move(iso8601);
    return v;
}

PlistValue PlistValue::makeData(std::string bytes) {
    PlistValue v;
    v.type_ = Type::Data;
    v.text_ = std::move(bytes);
    return v;
}

PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(items);
    return v;
}

// Members are stored as given, without merging repeated keys; find then returns the first match.
PlistValue PlistValue::makeDict(std::vector<std::pair<std::string, PlistValue>> members) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(members);
    return v;
}

// Scalars are converted to text, and data comes back as its raw bytes. A value without a type, an
// array or a dict gives the fallback.
std::string PlistValue::asString(const std::string& fallback) const {
    switch (type_) {
        case Type::String:
        case Type::Date:
        case Type::Data: return text_;
        case Type::Integer: return std::to_string(integer_);
        case Type::Real: return formatReal(number_);
        case Type::Boolean: return number_ != 0 ? "true" : "false";
        default: return fallback;
    }
}

double PlistValue::asDouble(double fallback) const {
    switch (type_) {
        case Type::Integer: return double(integer_);
        case Type::Real:
        case Type::Boolean: return number_;
        case Type::String: {
            double d = 0;
            return parseDouble(trimmed(text_.c_str()), d) ? d : fallback;
        }
        default: return fallback;
    }
}

// Strings are tried as integers first, because a double cannot hold every integer above 2^53. " 42
// " gives 42, "2.7" gives 2 and "abc" gives the fallback.
long long PlistValue::asInteger(long long fallback) const {
    switch (type_) {
        case Type::Integer: return integer_;
        case Type::Real:
        case Type::Boolean: return clampToInteger(number_, fallback);
        case Type::String: {
            std::string text = trimmed(text_.c_str());
            long long i = 0;
            double d = 0;
            if (parseInteger(text, i)) return i;
            return parseDouble(text, d) ? clampToInteger(d, fallback) : fallback;
        }
        default: return fallback;
    }
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int PlistValue::asInt(int fallback) const { return clampToInt(asInteger(fallback)); }

// Strings accept true/yes and false/no in any letter case, then numbers, where nonzero is true:
// "0" is false and "2" is true.
bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Boolean:
        case Type::Real: return number_ != 0;
        case Type::Integer: return integer_ != 0;
        case Type::String: {
            std::string text = trimmed(text_.c_str());
            if (strcasecmp(text.c_str(), "true") == 0 || strcasecmp(text.c_str(), "yes") == 0) return true;
            if (strcasecmp(text.c_str(), "false") == 0 || strcasecmp(text.c_str(), "no") == 0) return false;
            double d = 0;
            return parseDouble(text, d) ? d != 0 : fallback;
        }
        default: return fallback;
    }
}

// Scans linearly and returns null for a missing key or a non-dict, whose dict_ is empty. The
// pointer refers into this value and must not outlive it or a change to its members.
const PlistValue* PlistValue::find(const std::string& key) const {
    for (const auto& member : dict_)
        if (member.first == key) return &member.second;
    return nullptr;
}

// Types are not converted, so integer 1 differs from real 1. Arrays and dicts recurse through
// their vectors' comparison, which makes member order count.
bool PlistValue::operator==(const PlistValue& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::None: return true;
        case Type::String:
        case Type::Date:
        case Type::Data: return text_ == other.text_;
        case Type::Integer: return integer_ == other.integer_;
        case Type::Real:
            return number_ == other.number_ || (std::isnan(number_) && std::isnan(other.number_));
        case Type::Boolean: return number_ == other.number_;
        case Type::Array: return array_ == other.array_;
        case Type::Dict: return dict_ == other.dict_;
    }
    return false;
}

bool parsePlist(const std::string& bytes, PlistValue& out, std::string& error) {
    // Reset up front so that every failure below leaves a value of type None.
    out = PlistValue();
    if (bytes.size() > kMaxPlistBytes) {
        error = "file too large";
        return false;
    }
    // Whitespace is preserved for the sake of strings and keys; numbers and dates are trimmed when
    // read.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("bad XML: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        error = "no root element";
        return false;
    }
    // The wrapper is optional, and only its first child element is read as the root value.
    if (std::string(root->Name()) == "plist") {
        root = root->FirstChildElement();
        if (!root) {
            error = "empty <plist>";
            return false;
        }
    }
    Reader reader;
    PlistValue value;
    if (!reader.value(root, value, 0)) {
        error = reader.error;
        return false;
    }
    out = std::move(value);
    return true;
}

bool loadPlistFile(const std::string& path, PlistValue& out) {
    std::string bytes;
    if (!FileUtils::instance().getFileData(path, bytes)) {
        // parsePlist, which would reset out, is not reached on this path.
        out = PlistValue();
        return false;
    }
    std::string error;
    if (!parsePlist(bytes, out, error)) {
        log("can not parse plist %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string writePlist(const PlistValue& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace jb
