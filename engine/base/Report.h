#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace jb {

// Sections of the --report JSON. Subsystems register a writer once; the harness calls every
// writer at exit and merges the results into one object under the section names.
class Report {
public:
    using Writer = std::function<nlohmann::ordered_json()>;
    static Report& instance();
    void setSection(const std::string& name, Writer writer);
    void removeSection(const std::string& name);
    nlohmann::ordered_json collect() const;

private:
    std::vector<std::pair<std::string, Writer>> sections_;
};

}  // namespace jb
