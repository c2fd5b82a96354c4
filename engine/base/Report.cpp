/*
 * Keeps named writer callbacks in registration order and calls them when collect builds the JSON
 * object, so whatever a writer captures must live until its section is removed or replaced.
 */
#include "base/Report.h"

namespace jb {

Report& Report::instance() {
    static Report report;
    return report;
}

void Report::setSection(const std::string& name, Writer writer) {
    for (auto& section : sections_) {
        if (section.first == name) {
            // Replacing in place keeps the section's position in the output.
            section.second = std::move(writer);
            return;
        }
    }
    sections_.emplace_back(name, std::move(writer));
}

void Report::removeSection(const std::string& name) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (it->first == name) {
            sections_.erase(it);
            return;
        }
    }
}

nlohmann::ordered_json Report::collect() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& section : sections_) out[section.first] = section.second();
    return out;
}

}  // namespace jb
