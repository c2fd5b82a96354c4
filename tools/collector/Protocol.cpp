/*
 * Turns a posted body into named strings and decides what the request is. parseBody() strips the
 * prefix, takes raw JSON or decodes it first, and lets MemberReader fill the member list while the
 * parser runs, so no JSON tree is built. classify() needs those members for one of the paths, so
 * parsing comes before it.
 */
#include "Protocol.h"

#include <nlohmann/json.hpp>

namespace collector {

namespace {

using nlohmann::json;

// Collects the members of a flat object of strings; refuses every other shape as it is read.
class MemberReader : public nlohmann::json_sax<json> {
public:
    explicit MemberReader(Members& out) : out_(out) {}

    // Returning false stops the parse at once, so a single value of a refused type makes
    // parseBody() yield nothing.
    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool number_integer(number_integer_t) override { return false; }
    bool number_unsigned(number_unsigned_t) override { return false; }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool binary(binary_t&) override { return false; }
    bool start_array(std::size_t) override { return false; }
    bool end_array() override { return false; }

    bool start_object(std::size_t) override
    {
        if (opened_)
            return false;
        opened_ = true;
        return true;
    }
    bool end_object() override { return true; }

    bool key(string_t& name) override
    {
        if (findMember(out_, name))
            return false;
        // The value stays empty until string() fills it; the parser reports a key right before its
        // value.
        out_.emplace_back(std::move(name), std::string());
        return true;
    }

    bool string(string_t& value) override
    {
        // A bare string as the whole document has no key, and back() on an empty list would be
        // undefined.
        if (!opened_)
            return false;
        out_.back().second = std::move(value);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    Members& out_;
    bool opened_ = false;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Form decoding: %XX is one byte, '+' a space. A broken escape fails.
bool urlDecode(std::string_view in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits have to lie inside the input: "%7" has size 2 and fails, while "%7B" has
            // size 3 and passes.
            if (i + 2 >= in.size())
                return false;
            int hi = hexValue(in[i + 1]);
            int lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            // For "%7B", 7 * 16 + 11 gives 123, the code of '{'.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

} // namespace

const std::vector<std::string>& datacenterPaths()
{
    static const std::vector<std::string> paths = {
        "/datacenter/role.do",   "/datacenter/login.do",        "/datacenter/logIn.do",
        "/datacenter/regId.do",  "/datacenter/prop.do",         "/datacenter/guide.do",
        "/datacenter/missionEnter.do", "/datacenter/missionDead.do", "/datacenter/other.do",
        "/datacenter/prize.do",
    };
    return paths;
}

// The CHECK on requests.kind in Store.cpp accepts just these four names, so a new kind has to be
// added there too or its inserts fail.
const char* kindName(RequestKind kind)
{
    switch (kind) {
    case RequestKind::UserId: return "user";
    case RequestKind::Login: return "login";
    case RequestKind::Event: return "event";
    case RequestKind::Reward: return "reward";
    }
    return "event";
}

// Paths compare case-sensitively, so "/datacenter/logIn.do" is an event and not a login.
RequestKind classify(std::string_view path, const Members& members)
{
    if (path == "/datacenter/login.do")
        return RequestKind::Login;
    if (path == "/datacenter/prize.do")
        return RequestKind::Reward;
    if (path == "/datacenter/role.do" && !findMember(members, "eventId"))
        return RequestKind::UserId;
    return RequestKind::Event;
}

// The pointer leads into `members` and is valid until that list changes or goes away.
const std::string* findMember(const Members& members, std::string_view name)
{
    for (const auto& member : members)
        if (member.first == name)
            return &member.second;
    return nullptr;
}

std::optional<Body> parseBody(std::string_view body)
{
    constexpr std::string_view prefix = "requestxml=";
    // For a body shorter than the prefix, substr() returns what there is and the comparison fails,
    // so the next substr() never starts out of range.
    if (body.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view rest = body.substr(prefix.size());

    // Raw JSON starts with '{' (the game sends it so); a form-encoded body starts with "%7B".
    // Raw text is never decoded, so a '%' or '+' inside a raw value stays as it is.
    Body result;
    std::size_t first = rest.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && rest[first] == '{')
        result.json.assign(rest);
    else if (!urlDecode(rest, result.json))
        return std::nullopt;

    MemberReader reader(result.members);
    if (!json::sax_parse(result.json, &reader))
        return std::nullopt;
    return result;
}

} // namespace collector
