/*
 * Cuts a byte stream that arrives in arbitrary pieces into JSON objects, one for each line. The
 * caller alternates feed with calls of next until it returns nothing, then calls finish once the
 * stream has ended. _start marks the first byte of the buffer not yet handed out.
 */
#include "harlune_core/services/ollama/ndjson_lines.h"

#include "harlune_core/services/ollama/ollama_error.h"

namespace harlune {

void NdjsonLines::feed(const QByteArray& piece) {
    // Used bytes are dropped here in one move, so next only has to advance an index for each line.
    if (_start > 0) {
        _buffer.remove(0, _start);
        _start = 0;
    }
    _buffer.append(piece);
}

std::optional<Json> NdjsonLines::next() {
    for (;;) {
        const qsizetype end = _buffer.indexOf('\n', _start);
        if (end < 0) {
            // The unfinished tail is measured too; otherwise a server that never sends a line end
            // could grow the buffer without limit.
            if (_buffer.size() - _start > _maxLineBytes)
                throw OllamaError(QStringLiteral("Ollama sent an answer line that is too long."));
            return std::nullopt;
        }
        if (end - _start > _maxLineBytes)
            throw OllamaError(QStringLiteral("Ollama sent an answer line that is too long."));
        QByteArray line = _buffer.mid(_start, end - _start);
        _start = end + 1;
        // parse returns nothing for a blank line, which here means go on to the next line, not
        // that the buffer is used up.
        if (std::optional<Json> value = parse(std::move(line)))
            return value;
    }
}

std::optional<Json> NdjsonLines::finish() {
    QByteArray rest = _buffer.mid(_start);
    // The reader is emptied before parsing, so it is ready for a new stream even when parse
    // throws.
    _buffer.clear();
    _start = 0;
    return parse(std::move(rest));
}

std::optional<Json> NdjsonLines::parse(QByteArray line) {
    line = line.trimmed();
    if (line.isEmpty())
        return std::nullopt;
    std::optional<Json> value = platform::parseJson(line);
    if (!value || !value->is_object())
        throw OllamaError(QStringLiteral("Ollama sent an answer line that is not a JSON object."));
    return value;
}

} // namespace harlune
