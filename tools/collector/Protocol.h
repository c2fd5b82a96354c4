#pragma once
// The game's analytics protocol: which paths exist, what each means, and how a body is read.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace collector {

// The members of one request body, in the order they were sent.
using Members = std::vector<std::pair<std::string, std::string>>;

enum class RequestKind { UserId, Login, Event, Reward };

// Every path the game posts to (without the "?" it appends).
const std::vector<std::string>& datacenterPaths();

// The name stored for a kind: "user", "login", "event" or "reward".
const char* kindName(RequestKind kind);

// What a request on `path` is. "/datacenter/role.do" is both the user-id request and the path of
// event kind 1; a body carrying "eventId" makes it an event.
RequestKind classify(std::string_view path, const Members& members);

// The value of member `name`, or null when the body has none.
const std::string* findMember(const Members& members, std::string_view name);

struct Body {
    std::string json; // the JSON object as received (after URL-decoding, when it came encoded)
    Members members;
};

// Reads "requestxml=" followed by a JSON object whose members are all strings, sent raw or
// URL-encoded. Anything else (missing prefix, invalid JSON, nested or non-string values, a member
// name given twice, trailing text) yields nothing.
std::optional<Body> parseBody(std::string_view body);

} // namespace collector
