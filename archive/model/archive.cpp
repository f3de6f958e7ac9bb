/*
 * Gives an archive's entries lazy content and a lookup by name. The first read asks the source to
 * decode and keeps the result; later reads hand out new streams over that cache, so one reader
 * can't move another's position. Archive pairs an ordered list with a map from name to index.
 */
#include "archive/model/archive.h"

namespace archive {

ArchiveFile::ArchiveFile(std::string name, int mode, std::shared_ptr<FileContent> source)
    : _name(std::move(name))
    , _mode(mode)
    , _source(std::move(source)) {}

std::optional<InputMemoryStream> ArchiveFile::contentStream() {
    if (!_cached && _source) {
        InputMemoryStream decoded = _source->contentStream();
        // Keep only the bytes from the stream's position on, sharing the decoded buffer.
        _cached = decoded.subset(decoded.position < 0 ? 0 : decoded.position);
    }
    if (!_cached) {
        return std::nullopt;
    }
    InputMemoryStream fresh = _cached->subset(0);
    return fresh;
}

std::optional<ByteSpan> ArchiveFile::content() {
    if (!contentStream()) {
        return std::nullopt;
    }
    return _cached->toBytes();
}

ByteSpan ArchiveFile::bytes() {
    return content().value_or(ByteSpan());
}

void Archive::add(std::shared_ptr<ArchiveFile> file) {
    const auto found = _index.find(file->name());
    if (found != _index.end()) {
        // The replacement keeps its index, so the map needs no update.
        _files[found->second] = std::move(file);
        return;
    }
    // This must come before the push: size() is still the new entry's index, and the move below
    // leaves `file` null.
    _index.emplace(file->name(), _files.size());
    _files.push_back(std::move(file));
}

ArchiveFile* Archive::find(const std::string& name) const {
    const auto found = _index.find(name);
    return found == _index.end() ? nullptr : _files[found->second].get();
}

} // namespace archive
