/*
 * Gives a handler its view of one request: plain getters over shared RequestData, lookups in
 * header, query, cookie and path parameters, and the calls that act on the connection. Copies of a
 * Request share the same data, so a body read through one shows up in the others. Reading a
 * pending body, streaming an answer and taking the connection over all go through the connection,
 * named by the exchange number.
 */
#include "platform/http/request.h"

#include "platform/http/connection.h"
#include "platform/http/http_error.h"
#include "platform/http/request_data.h"
#include "platform/http/response_stream.h"

#include <algorithm>
#include <stdexcept>

namespace platform::http {

namespace {

// Takes the shared pointer by value, so the coroutine keeps the data alive across its waits even
// if the Request it was called on is gone.
QCoro::Task<QByteArray> readBodyOfRequest(std::shared_ptr<detail::RequestData> data, qint64 maxBytes) {
    // A negative limit counts as 0, which only an empty body meets.
    maxBytes = std::max<qint64>(0, maxBytes);
    if (!data->bodyPending) {
        if (data->body.size() > maxBytes)
            throw BodyReadError(BodyReadError::Reason::TooLarge);
        // A copy: co_return of a non-const lvalue moves from it, which would empty the request's body.
        const QByteArray body = data->body;
        co_return body;
    }
    // The pointer is a QPointer and turns null once the connection object is destroyed.
    if (!data->connection)
        throw BodyReadError(BodyReadError::Reason::Closed);
    // The wait below has room for one waiter; a second would never wake.
    if (data->bodyReading)
        throw std::logic_error("the request body is already being read");
    const std::shared_ptr<detail::BodyRead> read = data->connection->readBody(data->exchange, maxBytes);
    data->bodyReading = true;
    // The done flag, not the wake-up, ends the wait: a read that finished at once skips it, and
    // waking early just waits again.
    while (!read->done)
        co_await read->wakeup.wait();
    data->bodyReading = false;
    // Leaves bodyPending set, so a later call asks the connection again instead of returning an
    // empty body as if it had been read.
    if (read->failure)
        throw BodyReadError(*read->failure);
    // Stored before bodyPending is cleared, so body(), json() and later readBody() calls find the
    // whole body.
    data->body = read->body;
    data->bodyPending = false;
    const QByteArray body = data->body;
    co_return body;
}

} // namespace

// Starts with empty data rather than a null pointer, so the getters work on a default-made Request
// too.
Request::Request()
    : _d(std::make_shared<detail::RequestData>()) {}

Request::Request(std::shared_ptr<detail::RequestData> data)
    : _d(std::move(data)) {}

// The reference points into the shared data and stays good only while some copy of this Request
// lives; the other getters that return references work the same way.
const QByteArray& Request::method() const {
    return _d->method;
}

const QByteArray& Request::target() const {
    return _d->target;
}

const QString& Request::path() const {
    return _d->path;
}

QUrlQuery Request::query() const {
    // '+' means a space in form-encoded queries; QUrlQuery leaves it alone.
    QByteArray query = _d->queryString;
    // Done before any percent-decoding, so a real plus sent as %2B survives: "a+b%2Bc" becomes
    // "a%20b%2Bc", which queryValue() gives as "a b+c".
    query.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(query));
}

QString Request::queryValue(const QString& key) const {
    return query().queryItemValue(key, QUrl::FullyDecoded);
}

QByteArray Request::header(QByteArrayView name) const {
    for (const auto& field : _d->headers) {
        if (name.compare(field.first, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

bool Request::hasHeader(QByteArrayView name) const {
    for (const auto& field : _d->headers) {
        if (name.compare(field.first, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

const HeaderList& Request::headers() const {
    return _d->headers;
}

QString Request::cookie(const QString& name) const {
    for (const auto& field : _d->headers) {
        if (field.first.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& pair : field.second.split(';')) {
            // Only the first '=' splits the pair: "t=ab==" gives the name "t" and the value
            // "ab==".
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            if (QString::fromUtf8(pair.left(eq).trimmed()) != name)
                continue;
            QByteArray value = pair.mid(eq + 1).trimmed();
            // Strips one pair of surrounding quotes. The size test keeps a value that is a single
            // quote character from counting as both ends.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            // The first match wins when a name occurs more than once, within one Cookie field or
            // over several.
            return QString::fromUtf8(value);
        }
    }
    return {};
}

const QByteArray& Request::body() const {
    return _d->body;
}

QCoro::Task<QByteArray> Request::readBody(qint64 maxBytes) const {
    return readBodyOfRequest(_d, maxBytes);
}

// Parses the stored body and does not wait for one: a handler that reads its own body has to await
// readBody() first.
Json Request::json() const {
    std::optional<Json> value = parseJson(_d->body);
    if (!value)
        throw HttpError(400, QStringLiteral("The request body is not valid JSON."));
    return std::move(*value);
}

// Names are compared exactly, with case. An absent parameter and an empty one both give an empty
// string.
QString Request::param(const QString& name) const {
    for (const auto& param : _d->params) {
        if (param.first == name)
            return param.second;
    }
    return {};
}

QHostAddress Request::remoteAddress() const {
    return _d->remoteAddress;
}

quint16 Request::remotePort() const {
    return _d->remotePort;
}

bool Request::isSecure() const {
    return _d->secure;
}

int Request::httpVersion() const {
    return _d->version;
}

QPointer<CancelSource> Request::cancelSource() const {
    return _d->cancel;
}

std::shared_ptr<ResponseStream> Request::startStream(const Response& head) const {
    if (!_d->connection)
        return nullptr;
    return _d->connection->startStream(_d->exchange, head);
}

std::shared_ptr<ResponseStream> Request::startEventStream() const {
    Response head(200, {}, QByteArrayLiteral("text/event-stream"));
    head.setHeader("Cache-Control", "no-cache");
    return startStream(head);
}

QIODevice* Request::takeOver(const QByteArray& rawHead) const {
    if (!_d->connection)
        return nullptr;
    return _d->connection->takeOver(_d->exchange, rawHead);
}

} // namespace platform::http
