#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platform::http {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A complete answer to a request: status, header fields and body. The server adds Content-Length, Date
// and Connection itself. Header names and values are checked when sent: a value with CR, LF or NUL
// (for example outside text copied into a header) makes the server answer 500 instead.
class Response {
public:
    Response() = default;
    explicit Response(int status, QByteArray body = {}, QByteArray contentType = {});

    static Response text(const QString& text, int status = 200);
    static Response json(const Json& value, int status = 200);
    static Response empty(int status = 204);

    int status() const { return _status; }
    void setStatus(int status) { _status = status; }
    const QByteArray& body() const { return _body; }
    void setBody(QByteArray body) { _body = std::move(body); }
    const HeaderList& headers() const { return _headers; }
    // Replaces every field of that name (case-insensitive).
    void setHeader(const QByteArray& name, const QByteArray& value);
    // Adds a field, keeping others of the same name (Set-Cookie).
    void addHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;
    // False keeps the body as it is even for a client that accepts gzip: for answers whose only reader is
    // on this machine, packing costs more than sending.
    bool compressible() const { return _compressible; }
    void setCompressible(bool on) { _compressible = on; }

    static QByteArray reasonPhrase(int status);

private:
    int _status = 200;
    HeaderList _headers;
    QByteArray _body;
    bool _compressible = true;
};

} // namespace platform::http
