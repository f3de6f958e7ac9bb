#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace npx {

// A package named on the command line: its name and the version asked for ("*" when none).
struct PackageSpec {
    std::string name{};
    std::string version{"*"};
};

// What the command line asks: the package and the arguments for its program.
struct Invocation {
    std::optional<PackageSpec> package{};
    std::vector<std::string> arguments{};
    // Set when the command line itself is wrong: the lines npx prints for it.
    std::vector<std::string> error{};
};

// Reads `npx [-y|--yes|-q|--quiet] <package>[@version] [arguments...]`.
Invocation parseCommandLine(const std::vector<std::string>& words);

// A package name as the registry accepts it: lower case, optionally scoped, no path parts.
bool validPackageName(const std::string& name);

// The registry's address for a package, the scope's slash encoded as the registry client writes it.
std::string registryAddress(const std::string& name);

// The lines npx prints when the registry does not know the package.
std::vector<std::string> notFoundLines(const PackageSpec& spec);

// The entry file of the program an installed package runs, from its package.json "bin": the only one, or the
// one named after the package (without its scope). Otherwise the lines npx prints.
struct Entry {
    std::filesystem::path file{};
    std::vector<std::string> error{};
    bool installed = false;
};
Entry resolveEntry(const std::filesystem::path& modules, const PackageSpec& spec);

} // namespace npx
