#pragma once

#include "archive/model/file_content.h"
#include "archive/util/input_memory_stream.h"

#include <memory>
#include <optional>
#include <string>

namespace archive {

// One entry of an archive. The content is decoded on first read and cached; a failed decode caches
// nothing, so the next read tries again.
class ArchiveFile {
public:
    static constexpr int directoryMode = 0755;
    static constexpr int fileMode = 0644;

    ArchiveFile(std::string name, int mode, std::shared_ptr<FileContent> source);

    const std::string& name() const { return _name; }
    int mode() const { return _mode; }
    bool isDirectory() const { return _source == nullptr; }
    FileContent* source() const { return _source.get(); }

    // A fresh stream over the decoded bytes, or nothing for an entry without content (a directory).
    std::optional<InputMemoryStream> contentStream();
    std::optional<ByteSpan> content();
    // The content, or an empty list when there is none.
    ByteSpan bytes();

private:
    std::string _name;
    int _mode = fileMode;
    std::shared_ptr<FileContent> _source;
    std::optional<InputMemoryStream> _cached;
};

} // namespace archive
