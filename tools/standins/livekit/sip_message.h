#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

namespace standin {

// One SIP request or response, as small as the stand-ins need: start line, header fields in order, body.
struct SipMessage {
    // Requests: method and Request-URI; responses: status and reason.
    QByteArray method;
    QByteArray uri;
    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool isRequest() const { return status == 0; }
    // First field of that name, matched case-insensitively and by its compact form ("v" for "Via").
    QByteArray header(QByteArrayView name) const;
    QList<QByteArray> headerValues(QByteArrayView name) const;
    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append({name, value}); }
    // "486 Busy Here".
    QByteArray statusLine() const;
    // The CSeq method ("INVITE" of "2 INVITE").
    QByteArray cseqMethod() const;
    // Text on the wire, Content-Length set from the body.
    QByteArray serialise() const;

    static SipMessage request(const QByteArray& method, const QByteArray& uri);
    // A response to `request` copying its Via, From, To, Call-ID and CSeq (To gets `toTag` when it has none).
    static SipMessage response(const SipMessage& request, int status, const QByteArray& reason,
                               const QByteArray& toTag = {});
};

// Largest message either side accepts; anything longer is dropped.
inline constexpr qsizetype maxSipMessageBytes = 64 * 1024;

// One whole message (a datagram); nullopt for anything malformed: no start line, a field without ":",
// no Call-ID, CSeq, From, To or Via, or a Content-Length that disagrees with the body.
std::optional<SipMessage> parseSipMessage(const QByteArray& bytes);

// Messages out of a TCP byte stream, framed by Content-Length.
class SipStreamReader {
public:
    void append(const QByteArray& bytes) { _buffer += bytes; }
    // The next whole message, nullopt while incomplete; broken() once the stream can no longer be framed.
    std::optional<SipMessage> next();
    bool broken() const { return _broken; }

private:
    QByteArray _buffer;
    bool _broken = false;
};

// "sip:+4412@host;transport=tcp" or "<sip:+4412@host>" gives "+4412"; empty when the URI has no user.
QByteArray sipUser(const QByteArray& uriOrNameAddr);
// The URI inside a name-addr ("\"Bob\" <sip:b@h>;tag=1" gives "sip:b@h"), or the text up to ";" for a bare
// URI.
QByteArray nameAddrUri(const QByteArray& value);
// A ";name=value" parameter of a field value ("tag" of a From field); empty when absent.
QByteArray headerParam(const QByteArray& value, const QByteArray& name);
// Random letters and digits for tags, branches and Call-IDs.
QByteArray randomToken(int length = 16);

} // namespace standin
