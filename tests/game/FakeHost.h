#pragma once
#include <map>
#include <string>
#include <vector>

#include "Platform/JniCall.h"

// A host that answers the string getters it knows and records every call the game makes.
class FakeHost : public HostBridge {
public:
    std::map<std::string, std::string> strings;
    std::vector<std::string> calls;   // "name" or "name(argument)"

    bool callStringMethod(const char* name, std::string& result) override {
        calls.emplace_back(name);
        auto found = strings.find(name);
        if (found == strings.end()) return false;
        result = found->second;
        return true;
    }
    bool callVoidMethod(const char* name) override {
        calls.emplace_back(name);
        return true;
    }
    bool callVoidStringMethod(const char* name, const std::string& argument) override {
        calls.push_back(std::string(name) + "(" + argument + ")");
        return true;
    }
    // What the game told the host's reward dialog, in order.
    std::vector<std::string> dialogResults() const {
        std::vector<std::string> results;
        const std::string prefix = "disRViewMsg(";
        for (const std::string& c : calls) {
            if (c.rfind(prefix, 0) == 0) results.push_back(c.substr(prefix.size(), c.size() - prefix.size() - 1));
        }
        return results;
    }
};
