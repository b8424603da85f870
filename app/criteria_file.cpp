/*
 * Keeps confirmed criteria in one JSON object that serves as both the memory and the image of the
 * state file. load() fills it before the run, recall() answers from it, and keep() changes one
 * dialog's entry and rewrites the whole file.
 */
#include "app/criteria_file.h"

#include <filesystem>
#include <fstream>

#include "host/runtime/text.h"
#include "host/services/grid_export.h"

namespace acp {

Utf8 CriteriaFile::load(const std::string& path) {
    // Stored before the existence test, so that the first keep() can create a missing file.
    path_ = path;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    nlohmann::json read = nlohmann::json::parse(in, nullptr, false);
    if (!in.good() && !in.eof()) return Utf8("cannot read the state file " + path);
    if (read.is_discarded() || !read.is_object())
        return Utf8("the state file " + path + " is not a JSON object");
    state_ = std::move(read);
    return {};
}

Criteria CriteriaFile::recall(const std::string& dialog) const {
    Criteria criteria;
    auto it = state_.find(dialog);
    if (it == state_.end() || !it->is_object()) return criteria;
    // Values that are not strings are skipped, not refused.
    for (const auto& [name, value] : it->items())
        if (value.is_string()) criteria[name] = gbk(value.get<std::string>());
    return criteria;
}

void CriteriaFile::keep(const std::string& dialog, const Criteria& criteria) {
    nlohmann::json kept = nlohmann::json::object();
    for (const auto& [name, value] : criteria) kept[name] = utf8(value);
    state_[dialog] = std::move(kept);
    if (path_.empty()) return;
    const FileOutcome outcome = writeWhole(path_, [&](const std::string& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << state_.dump(2) << '\n';
        // Closing flushes the buffer, so the test below also sees a write that fails at the very
        // end.
        out.close();
        return out ? FileOutcome{} : refusedBySystem();
    });
    // The console's text, for the administrator.
    error_ = outcome.written() ? Utf8() : Utf8("cannot write the state file " + path_);
    if (!outcome.detail.empty()) error_ += Utf8(": ") + outcome.detail;
}

}  // namespace acp
