/*
 * Reads one chain of scenes from a build JSON file and answers lookups over it. Load picks the
 * chain, checks its entries in file order against the ones already accepted and against the files
 * on disk, and hands out a table when the whole chain passes; the first mistake ends it with one
 * error line. Chains lists what can be asked for. The Find methods are linear scans that return
 * pointers into the table's own vector.
 */
#include "engine/data/BuildTable.h"

#include <climits>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/data/SceneFile.h"

namespace engine {
namespace {

// Keeps the trailing slash so that a relative file name can be appended directly:
// "content/build.json" gives "content/", and a bare "build.json" gives "", which leaves names
// relative to the working directory.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string shown(const Json& v) { return SceneFile::Brief(v); }

}  // namespace

std::vector<std::string> BuildTable::Chains(const std::string& path, std::string& error) {
    auto file = SceneFile::Open(path, error);
    if (!file) return {};
    const Json& root = file->root();
    // The empty name stands for the single chain of a plain array. Load looks up no name in that
    // form, so any chain argument selects the array.
    if (root.is_array()) return {""};
    if (!root.is_object()) {
        error = path + ": expected {\"chain\": [entries]} or [entries]";
        return {};
    }
    std::vector<std::string> out;
    // An empty object yields an empty list without setting error here, so an empty result alone
    // does not mean failure.
    for (auto& [name, value] : root.items()) out.push_back(name);
    return out;
}

std::optional<BuildTable> BuildTable::Load(const std::string& path, std::string_view chain, std::string& error) {
    auto file = SceneFile::Open(path, error);
    if (!file) return std::nullopt;
    const Json& root = file->root();
    // The error line names the line of the value it is about: "path:N: ...".
    auto at_line = [&](const Json& v) {
        // Inserts the number right after the path: "b.json: entry 2" becomes "b.json:7: entry 2".
        // A LineOf of 0 leaves the text as it is, and so does an error that does not start with
        // the path, which is why the messages below begin with where.
        if (int n = file->LineOf(&v); n && error.rfind(path + ": ", 0) == 0) error.insert(path.size(), ":" + std::to_string(n));
        return std::nullopt;
    };
    // Points into the JSON owned by file, which stays open until Load returns.
    const Json* list = nullptr;
    std::string where = path + ": ";
    if (root.is_array()) {
        list = &root;
    } else if (root.is_object()) {
        auto it = root.find(std::string(chain));
        if (it == root.end()) {
            std::string names;
            for (auto& [name, value] : root.items()) names += (names.empty() ? "" : ", ") + name;
            error = where + "no chain \"" + std::string(chain) + "\" (the file has " + (names.empty() ? "none" : names) + ")";
            return std::nullopt;
        }
        list = &*it;
        where += "chain \"" + std::string(chain) + "\", ";
    } else {
        error = where + "expected {\"chain\": [entries]} or [entries]";
        return std::nullopt;
    }
    if (!list->is_array()) {
        error = where + "expected an array of entries, got " + shown(*list);
        return at_line(*list);
    }

    BuildTable table;
    table.chain_ = std::string(chain);
    const std::string dir = directoryOf(path);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        std::string at = where + "entry " + std::to_string(i);
        if (!e.is_object()) {
            error = at + ": expected {\"index\": N, \"name\": ...}, got " + shown(e);
            return at_line(e);
        }
        // From here on the messages for this entry also carry its name, as in: entry 2 ("Farm").
        if (auto n = e.find("name"); n != e.end() && n->is_string()) at += " (\"" + n->get<std::string>() + "\")";
        Entry entry;
        bool hasIndex = false;
        for (auto& item : e.items()) {
            // Named references, not a structured binding: the lambda below captures them.
            const std::string& key = item.key();
            auto& value = item.value();
            auto bad = [&](const char* expected) {
                error = at + ", " + key + ": expected " + expected + ", got " + shown(value);
            };
            if (key == "index") {
                // A value such as 3.0 is no integer to the JSON library and is refused. An
                // unsigned value too large for long long reads back as negative, so the first
                // comparison catches it and the cast to int below stays in range.
                if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > INT_MAX) {
                    bad("a build index (0 or more)");
                    return at_line(value);
                }
                entry.index = value.get<int>();
                hasIndex = true;
            } else if (key == "name" || key == "controller" || key == "file") {
                if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                    bad("a non-empty string");
                    return at_line(value);
                }
                (key == "name" ? entry.name : key == "controller" ? entry.controller : entry.file) = value.get<std::string>();
            } else {
                error = at + ", \"" + key + "\": unknown key (an entry takes index, name, controller, file)";
                return at_line(value);
            }
        }
        if (!hasIndex || entry.name.empty()) {
            error = at + ": needs \"index\" and \"name\"";
            return at_line(e);
        }
        if (entry.file.empty()) entry.file = "scenes/" + entry.name + ".json";
        // Compares with the entries accepted so far, so the later of two duplicates is the one
        // reported. A controller may repeat.
        for (const Entry& other : table.entries_) {
            if (other.index == entry.index) {
                error = at + ", index: build index " + std::to_string(entry.index) + " is also \"" + other.name + "\"";
                return at_line(e["index"]);
            }
            if (other.name == entry.name) {
                error = at + ", name: \"" + entry.name + "\" is also build index " + std::to_string(other.index);
                return at_line(e["name"]);
            }
        }
        // With the error_code overload a failed file query counts as a missing file instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(dir + entry.file, ec)) {
            error = at + ", file: no file " + dir + entry.file;
            return at_line(e.contains("file") ? e["file"] : e);
        }
        table.entries_.push_back(std::move(entry));
    }
    return table;
}

const BuildTable::Entry* BuildTable::FindByIndex(int index) const {
    for (const Entry& e : entries_)
        if (e.index == index) return &e;
    return nullptr;
}

const BuildTable::Entry* BuildTable::FindByName(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const BuildTable::Entry* BuildTable::FindByController(std::string_view controller) const {
    // Entries without a controller are passed over, so an empty argument finds nothing. When
    // several entries share a controller, the first in file order is returned.
    for (const Entry& e : entries_)
        if (!e.controller.empty() && e.controller == controller) return &e;
    return nullptr;
}

std::vector<SceneEntry> BuildTable::SceneEntries() const {
    std::vector<SceneEntry> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(SceneEntry{e.index, e.name});
    return out;
}

}  // namespace engine
