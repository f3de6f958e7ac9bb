#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace archive::testing {

// A temporary folder removed with its contents at the end of its life.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

// Runs a program with an argument list (no shell) in `workingDir`; returns its exit status. Standard
// output goes to `stdoutFile` when one is given, else is discarded.
int runTool(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir,
            const std::filesystem::path& stdoutFile = {});

std::vector<uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

} // namespace archive::testing
