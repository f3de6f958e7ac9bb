#pragma once

#include "platform/http/response.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace platform::http::detail {

class BeastParser;

// Incremental HTTP/1.1 request parser over Boost.Beast's parser, one object per request. feed() is given
// the unconsumed input each time (everything not yet consumed, plus what arrived since); it consumes
// nothing until the whole header is there, which lets the connection peek a header without taking it.
class RequestParser {
public:
    enum class Result { NeedMore, HeaderDone, Done, Error };

    explicit RequestParser(qint64 maxHeaderBytes);
    ~RequestParser();

    [[nodiscard]] Result feed(const char* data, qsizetype size, qsizetype& consumed);
    // The status to answer an Error with: 400, 413 or 431.
    int errorStatus() const;
    // Limits the body once the header is known (the route decides); counted while chunks arrive too.
    void setBodyLimit(qint64 bytes);

    bool headerDone() const;
    bool done() const;
    bool keepAlive() const;
    bool hasBody() const;
    bool upgrade() const;
    std::optional<quint64> contentLength() const;

    QByteArray method;
    QByteArray target;
    int version = 11;
    HeaderList headers;
    QByteArray body;
    int hostFields = 0;

private:
    std::unique_ptr<BeastParser> _parser;
    int _errorStatus = 400;
    // Header bytes Beast has already taken, which the caller gives again until the header is whole.
    qsizetype _headerTaken = 0;
};

} // namespace platform::http::detail
