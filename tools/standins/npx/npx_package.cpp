/*
 * Turns the words given to npx into a package and its arguments, and finds the script that package
 * runs below a modules folder. parseCommandLine fills either a package or error lines;
 * resolveEntry takes such a package, reads its package.json and fills either a file or error
 * lines. Failures travel as npm-style text in `error`, so a caller looks there first. Neither
 * function calls validPackageName: checking the name before it becomes part of a path is left to
 * the caller.
 */
#include "tools/standins/npx/npx_package.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <regex>

namespace npx {

namespace {

bool isFlag(const std::string& word) {
    return word == "-y" || word == "--yes" || word == "-q" || word == "--quiet" || word == "--no-install" ||
           word == "--no";
}

PackageSpec specOf(const std::string& word) {
    // "@scope/name@1.2" keeps its leading "@": the version starts at the next one.
    const std::size_t at = word.find('@', word.rfind('/') == std::string::npos ? 1 : word.rfind('/'));
    PackageSpec spec;
    spec.name = at == std::string::npos ? word : word.substr(0, at);
    if (at != std::string::npos && at + 1 < word.size())
        spec.version = word.substr(at + 1);
    return spec;
}

std::vector<std::string> cannotDetermine() {
    return {"npm error could not determine executable to run"};
}

} // namespace

Invocation parseCommandLine(const std::vector<std::string>& words) {
    Invocation invocation;
    std::size_t i = 0;
    while (i < words.size() && isFlag(words[i]))
        ++i;
    if (i < words.size() && words[i] == "--")
        ++i;
    if (i >= words.size()) {
        invocation.error = cannotDetermine();
        return invocation;
    }
    // This holds after "--" too: a word with a leading dash is never taken as a package name.
    if (words[i].rfind("-", 0) == 0) {
        invocation.error = {"npm error code EUNSUPPORTED", "npm error this npx takes no option " + words[i]};
        return invocation;
    }
    invocation.package = specOf(words[i]);
    // Words after the package are not examined, so even a "-y" there belongs to the program.
    invocation.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
    return invocation;
}

bool validPackageName(const std::string& name) {
    // No part may start with "." or "_", and a slash may only follow a scope, so "../x" and "a/b"
    // both fail.
    static const std::regex pattern(R"(^(@[a-z0-9~-][a-z0-9._~-]*/)?[a-z0-9~-][a-z0-9._~-]*$)");
    return name.size() <= 214 && std::regex_match(name, pattern);
}

std::string registryAddress(const std::string& name) {
    std::string path = name;
    if (const std::size_t slash = path.find('/'); slash != std::string::npos)
        path.replace(slash, 1, "%2f");
    return "https://registry.npmjs.org/" + path;
}

std::vector<std::string> notFoundLines(const PackageSpec& spec) {
    return {"npm error code E404",
            "npm error 404 Not Found - GET " + registryAddress(spec.name) + " - Not found",
            "npm error 404",
            "npm error 404  '" + spec.name + "@" + spec.version + "' is not in this registry.",
            "npm error 404",
            "npm error 404 Note that you can also install from a",
            "npm error 404 tarball, folder, http url, or git url."};
}

Entry resolveEntry(const std::filesystem::path& modules, const PackageSpec& spec) {
    namespace fs = std::filesystem;
    Entry entry;
    const fs::path folder = modules / spec.name;
    std::ifstream manifest(folder / "package.json");
    if (!manifest) {
        entry.error = notFoundLines(spec);
        return entry;
    }
    // Set before parsing: a package with an unusable manifest still counts as installed.
    entry.installed = true;
    // Without exceptions a parse failure yields a discarded value, which is not an object and so
    // ends in the answer below.
    const nlohmann::json package = nlohmann::json::parse(manifest, nullptr, /*allow_exceptions=*/false);
    if (!package.is_object()) {
        entry.error = {"npm error code EJSONPARSE",
                       "npm error JSON.parse Failed to parse " + (folder / "package.json").string()};
        return entry;
    }
    const nlohmann::json bin = package.value("bin", nlohmann::json());
    const std::string unscoped =
        spec.name.substr(spec.name.find('/') == std::string::npos ? 0 : spec.name.find('/') + 1);
    std::string relative;
    if (bin.is_string()) {
        relative = bin.get<std::string>();
    } else if (bin.is_object() && bin.size() == 1 && bin.begin()->is_string()) {
        relative = bin.begin()->get<std::string>();
    } else if (bin.is_object() && bin.contains(unscoped) && bin[unscoped].is_string()) {
        relative = bin[unscoped].get<std::string>();
    }
    if (relative.empty()) {
        entry.error = cannotDetermine();
        return entry;
    }
    // The entry must stay inside the package's own folder.
    const fs::path home = folder.lexically_normal();
    const fs::path file = (folder / relative).lexically_normal();
    // Compares whole path components, not characters. For "escapes" with "../echo-args/cli.js" the
    // file becomes "<modules>/echo-args/cli.js", the match stops before "escapes", and `end` is
    // not home.end().
    const auto [end, rest] = std::mismatch(home.begin(), home.end(), file.begin(), file.end());
    std::error_code missing;
    if (end != home.end() || !fs::is_regular_file(file, missing)) {
        entry.error = cannotDetermine();
        return entry;
    }
    entry.file = file;
    return entry;
}

} // namespace npx
