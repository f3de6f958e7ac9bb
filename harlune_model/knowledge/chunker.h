#pragma once

#include "harlune_model/knowledge/chunk.h"
#include "harlune_model/knowledge/section.h"

#include <QList>
#include <QStringList>

namespace harlune {

// Cuts a document's sections into chunks of a bounded size that follow its structure: headings label the
// chunks instead of filling them, paragraphs stay whole when they fit, long paragraphs are cut at sentence
// ends, consecutive chunks overlap by whole sentences, and tabular text is packed line by line. Lengths
// are UTF-16 code units. Reusable; time is linear in the text.
class Chunker {
public:
    // size: soft chunk size; max: paragraph limit above which sentences are packed; overlap: tail length
    // carried into the next chunk (0 for none).
    Chunker(int size, int max, int overlap)
        : _size(size)
        , _max(max)
        , _overlap(overlap) {}

    QList<Chunk> split(const QList<Section>& sections) const;

    QStringList blocks(const QString& text) const;
    QList<Chunk> packLines(const QString& text, const std::optional<QString>& heading, int page) const;
    QString overlapTail(const QString& text) const;

    int size() const { return _size; }
    int max() const { return _max; }
    int overlap() const { return _overlap; }

private:
    int _size = 900;
    int _max = 1400;
    int _overlap = 150;
};

} // namespace harlune
