/*
 * Turns the JSON configuration into three static tables that the lookups then read. Load collects
 * everything in local containers and moves them into the tables only once the whole file has
 * passed, so a failed load leaves the earlier configuration in force. Content addresses are
 * rewritten during the load, which keeps Url a plain lookup.
 */
#include "engine/app/Config.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::string_view kContentScheme = "content:";

// "content:privacy_policy.txt" names a page shipped in the content folder:
// it becomes the file:// address of that file, so the allow-list holds the
// one real path.
std::string resolveAddress(const std::string& configPath, const std::string& address) {
    if (address.rfind(kContentScheme, 0) != 0) return address;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file = fs::absolute(fs::path(configPath).parent_path() / address.substr(kContentScheme.size()), ec);
    std::string path = file.lexically_normal().generic_string();
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    // Bytes are read unsigned because isalnum needs a non-negative value and each half byte
    // indexes the hex digits: a space, 0x20, gives 2 and 0.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

}  // namespace

bool Config::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the configuration";
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": " + e.what();
        return false;
    } catch (const nlohmann::json::out_of_range& e) {  // a number beyond a double
        error = path + ": " + e.what();
        return false;
    }
    // Without this check an empty array would skip the loop below and load as an empty
    // configuration.
    if (!j.is_object()) {
        error = path + ": the configuration is a JSON object";
        return false;
    }
    std::vector<std::string> layers;
    std::map<std::string, std::string, std::less<>> urls, settings;
    for (auto& item : j.items()) {
        // Named references, not a structured binding: the lambda below captures them.
        const std::string& key = item.key();
        auto& value = item.value();
        // Shared by urls and settings: stops at the first value that is not a string, with error
        // naming section and key, and hands the others to put.
        auto strings = [&](const char* what, auto&& put) {
            for (auto& [k, v] : value.items()) {
                if (!v.is_string()) {
                    error = path + ": " + key + "." + k + ": " + what + " is a string";
                    return false;
                }
                put(k, v.template get<std::string>());
            }
            return true;
        };
        if (key == "sortingLayers") {
            if (!value.is_array()) {
                error = path + ": sortingLayers is a list of names";
                return false;
            }
            for (auto& v : value) {
                if (!v.is_string() || v.get<std::string>().empty()) {
                    error = path + ": sortingLayers holds names (non-empty strings)";
                    return false;
                }
                layers.push_back(v.get<std::string>());
            }
        } else if (key == "urls" && value.is_object()) {
            if (!strings("an address", [&](const std::string& k, std::string v) { urls[k] = resolveAddress(path, v); }))
                return false;
        } else if (key == "settings" && value.is_object()) {
            if (!strings("a setting", [&](const std::string& k, std::string v) { settings[k] = std::move(v); })) return false;
        } else {
            // Reached by a key other than the three, and by urls or settings whose value is not an
            // object; either stops the load.
            error = path + ": unknown key \"" + key + "\"";
            return false;
        }
    }
    // A section left out of the file arrives here empty and replaces the earlier one, so two loads
    // never merge.
    layers_ = std::move(layers);
    urls_ = std::move(urls);
    settings_ = std::move(settings);
    return true;
}

std::string Config::Url(std::string_view name) {
    auto it = urls_.find(name);
    if (it == urls_.end()) {
        Log::Error("no address configured as \"" + std::string(name) + "\"");
        return "";
    }
    return it->second;
}

std::string Config::Setting(std::string_view name, std::string_view fallback) {
    auto it = settings_.find(name);
    // A setting stored as an empty string is returned as it is; the fallback serves only a missing
    // name.
    return it == settings_.end() ? std::string(fallback) : it->second;
}

void Config::Clear() {
    layers_.clear();
    urls_.clear();
    settings_.clear();
}

}  // namespace engine
