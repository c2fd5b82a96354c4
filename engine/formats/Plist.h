#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jb {

// One value of an XML property list.
class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Boolean, Date, Data, Array, Dict };

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Conversions are lenient, as editors write numbers as <string> or <real> at will.
    std::string asString(const std::string& fallback = "") const;
    double asDouble(double fallback = 0) const;
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;
    const std::string& data() const { return text_; }  // decoded bytes of <data>
    long long asInteger(long long fallback = 0) const;

    // Same type and content (reals compare equal when both are NaN).
    bool operator==(const PlistValue& other) const;
    bool operator!=(const PlistValue& other) const { return !(*this == other); }

    const PlistValue* find(const std::string& key) const;  // dict member or null
    const std::vector<std::pair<std::string, PlistValue>>& members() const { return dict_; }
    const std::vector<PlistValue>& items() const { return array_; }

    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(long long v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeDate(std::string iso8601);  // kept as written, e.g. 2024-05-01T12:00:00Z
    static PlistValue makeData(std::string bytes);
    static PlistValue makeArray(std::vector<PlistValue> items);
    static PlistValue makeDict(std::vector<std::pair<std::string, PlistValue>> members);

private:
    Type type_ = Type::None;
    std::string text_;           // string, date text or data bytes
    double number_ = 0;          // real, or boolean as 0 / 1
    long long integer_ = 0;
    std::vector<PlistValue> array_;
    std::vector<std::pair<std::string, PlistValue>> dict_;
};

// Parses the XML form of a property list (with or without the <plist> wrapper). On failure
// returns false and says why in error; any bytes are safe (nesting and size are bounded).
bool parsePlist(const std::string& bytes, PlistValue& out, std::string& error);
// Reads a plist file through FileUtils; logs the path and the reason on failure.
bool loadPlistFile(const std::string& path, PlistValue& out);
std::string writePlist(const PlistValue& root);

}  // namespace jb
