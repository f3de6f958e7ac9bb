// "npx" for tests: `npx -y <package> [arguments...]` runs the program of a package installed among the npm
// test peers with node (an argument list, no shell); any other package fails as npx fails for a package the
// registry lacks. Nothing here opens a connection.

#include "tools/standins/npx/npx_package.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int fail(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        std::cerr << line << '\n';
    return 1;
}

// node from PATH, as npx itself finds it.
std::string findNode() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/node";
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    const npx::Invocation invocation = npx::parseCommandLine(words);
    if (!invocation.package)
        return fail(invocation.error);
    const npx::PackageSpec& spec = *invocation.package;
    if (!npx::validPackageName(spec.name))
        return fail(
            {"npm error code EINVALIDPACKAGENAME", "npm error Invalid package name \"" + spec.name + "\""});
    // A test may point at a folder of its own packages.
    const char* given = std::getenv("NPX_STANDIN_MODULES");
    const std::filesystem::path modules = given && *given ? given : NPX_STANDIN_MODULES;
    const npx::Entry entry = npx::resolveEntry(modules, spec);
    if (!entry.error.empty())
        return fail(entry.error);
    const std::string node = findNode();
    if (node.empty())
        return fail({"npm error could not find node on PATH"});

    std::vector<std::string> command{node, entry.file.string()};
    command.insert(command.end(), invocation.arguments.begin(), invocation.arguments.end());
    std::vector<char*> pointers;
    for (std::string& word : command)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    // Replaced by node, so signals and the exit code are the program's own.
    ::execv(node.c_str(), pointers.data());
    return fail({std::string("npm error could not run node: ") + std::strerror(errno)});
}
