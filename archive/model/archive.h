#pragma once

#include "archive/model/archive_file.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace archive {

// The entries of an archive in order, with unique names.
class Archive {
public:
    // An entry of an existing name takes its place at the same index; otherwise it is appended.
    void add(std::shared_ptr<ArchiveFile> file);
    ArchiveFile* find(const std::string& name) const;

    size_t size() const { return _files.size(); }
    bool isEmpty() const { return _files.empty(); }
    bool isNotEmpty() const { return !_files.empty(); }
    ArchiveFile& operator[](size_t i) const { return *_files.at(i); }
    ArchiveFile& first() const { return *_files.at(0); }
    const std::vector<std::shared_ptr<ArchiveFile>>& files() const { return _files; }
    auto begin() const { return _files.begin(); }
    auto end() const { return _files.end(); }

private:
    std::vector<std::shared_ptr<ArchiveFile>> _files;
    std::unordered_map<std::string, size_t> _index;
};

} // namespace archive
