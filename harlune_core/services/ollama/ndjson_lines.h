#pragma once

#include "platform/json/json.h"

#include <QByteArray>

#include <optional>

namespace harlune {

// Splits a streamed answer into JSON lines with bounded memory. A line longer than the limit, or one
// that is not a JSON object, fails with OllamaError; blank lines are skipped.
class NdjsonLines {
public:
    explicit NdjsonLines(qsizetype maxLineBytes = 1024 * 1024)
        : _maxLineBytes(maxLineBytes) {}

    void feed(const QByteArray& piece);
    // The next complete line as a JSON object; nullopt when no complete line is waiting.
    std::optional<Json> next();
    // The last line when the answer ended without a line end.
    std::optional<Json> finish();

private:
    static std::optional<Json> parse(QByteArray line);

    qsizetype _maxLineBytes = 0;
    QByteArray _buffer;
    qsizetype _start = 0;
};

} // namespace harlune
