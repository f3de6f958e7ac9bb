/*
 * Builds the answer a handler returns: a status, a body and an ordered list of header fields. The
 * static makers pair each kind of body with its content type through the one constructor. Field
 * names compare without regard to case, and the list may hold a name more than once, which is
 * where setHeader and addHeader differ.
 */
#include "platform/http/response.h"

namespace platform::http {

Response::Response(int status, QByteArray body, QByteArray contentType)
    : _status(status)
    , _body(std::move(body)) {
    // An empty type adds no Content-Type field at all, which is how empty() and a bare status come
    // out without one.
    if (!contentType.isEmpty())
        _headers.append({QByteArrayLiteral("Content-Type"), contentType});
}

// The bytes are always UTF-8, matching the charset named in the type; change both together or not
// at all.
Response Response::text(const QString& text, int status) {
    return Response(status, text.toUtf8(), QByteArrayLiteral("text/plain; charset=utf-8"));
}

Response Response::json(const Json& value, int status) {
    return Response(status, QByteArray::fromStdString(dumpJson(value)),
                    QByteArrayLiteral("application/json"));
}

Response Response::empty(int status) {
    return Response(status);
}

// Removes every field of that name before appending, so exactly one is left and it moves to the
// end of the list. Setting "content-type" replaces a "Content-Type" the constructor added, and the
// new spelling is kept.
void Response::setHeader(const QByteArray& name, const QByteArray& value) {
    _headers.removeIf([&](const auto& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
    _headers.append({name, value});
}

// Keeps fields of the same name, as needed for Set-Cookie, where each cookie takes a field of its
// own.
void Response::addHeader(const QByteArray& name, const QByteArray& value) {
    _headers.append({name, value});
}

// Gives the first of several fields with this name. An absent field and one with an empty value
// look the same to the caller.
QByteArray Response::header(const QByteArray& name) const {
    for (const auto& field : _headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

// Needs no Response object, so a status line can be written from the number alone.
QByteArray Response::reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Content";
    case 426:
        return "Upgrade Required";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        // A status not listed, such as 418, still gets a phrase, so the result is never empty.
        return "Status";
    }
}

} // namespace platform::http
