/*
 * Holds the SIP message model: reading, building and writing messages, plus helpers for header
 * values. parseSipMessage() takes one complete message, such as a datagram. SipStreamReader finds
 * message boundaries in a byte stream and passes each whole message to that same parser. Header
 * lookups go through sameName(), so long and compact names are interchangeable in received
 * messages.
 */
#include "tools/standins/livekit/sip_message.h"

#include <QRandomGenerator>

namespace standin {

namespace {

// Maps a long name to its one-letter form, so a lookup of "Via" also finds a field called "v". The
// reverse does not work, so callers must ask by long name. The returned view stays valid because
// the list is static.
QByteArrayView compactName(QByteArrayView name) {
    static const QList<QPair<QByteArray, QByteArray>> forms{
        {"via", "v"},     {"from", "f"},           {"to", "t"},          {"call-id", "i"},
        {"contact", "m"}, {"content-length", "l"}, {"content-type", "c"}};
    const QByteArray lower = name.toByteArray().toLower();
    for (const auto& form : forms) {
        if (form.first == lower)
            return form.second;
    }
    return {};
}

bool sameName(const QByteArray& field, QByteArrayView name) {
    const QByteArrayView compact = compactName(name);
    return field.compare(name, Qt::CaseInsensitive) == 0 ||
           (!compact.isEmpty() && field.compare(compact, Qt::CaseInsensitive) == 0);
}

} // namespace

// Returns the first match. A missing field and an empty one look the same to the caller.
QByteArray SipMessage::header(QByteArrayView name) const {
    for (const auto& field : headers) {
        if (sameName(field.first, name))
            return field.second;
    }
    return {};
}

QList<QByteArray> SipMessage::headerValues(QByteArrayView name) const {
    QList<QByteArray> values;
    for (const auto& field : headers) {
        if (sameName(field.first, name))
            values.append(field.second);
    }
    return values;
}

QByteArray SipMessage::statusLine() const {
    return QByteArray::number(status) + ' ' + reason;
}

// "2 INVITE" gives "INVITE"; any other number of parts gives an empty result, which matches no
// method.
QByteArray SipMessage::cseqMethod() const {
    const QList<QByteArray> parts = header("CSeq").simplified().split(' ');
    return parts.size() == 2 ? parts[1] : QByteArray();
}

QByteArray SipMessage::serialise() const {
    QByteArray out = isRequest() ? method + ' ' + uri + " SIP/2.0\r\n" : "SIP/2.0 " + statusLine() + "\r\n";
    for (const auto& field : headers) {
        // The length is always written from the actual body, so a stored one, long or compact, is
        // skipped to avoid a duplicate or stale value.
        if (!sameName(field.first, "Content-Length"))
            out += field.first + ": " + field.second + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return out;
}

SipMessage SipMessage::request(const QByteArray& method, const QByteArray& uri) {
    SipMessage message;
    message.method = method;
    message.uri = uri;
    return message;
}

// Copies the fields that tie a response to its request. Every Via is kept in order, since the
// response travels back along them. A tag is added to To only when one is given and the request
// has none, so an existing dialog keeps its tag.
SipMessage SipMessage::response(const SipMessage& request, int status, const QByteArray& reason,
                                const QByteArray& toTag) {
    SipMessage message;
    message.status = status;
    message.reason = reason;
    for (const QByteArray& via : request.headerValues("Via"))
        message.addHeader("Via", via);
    message.addHeader("From", request.header("From"));
    QByteArray to = request.header("To");
    if (!toTag.isEmpty() && headerParam(to, "tag").isEmpty())
        to += ";tag=" + toTag;
    message.addHeader("To", to);
    message.addHeader("Call-ID", request.header("Call-ID"));
    message.addHeader("CSeq", request.header("CSeq"));
    return message;
}

// Returns nothing for a message that is too long, incomplete or malformed, so callers never see a
// partly filled one.
std::optional<SipMessage> parseSipMessage(const QByteArray& bytes) {
    if (bytes.size() > maxSipMessageBytes)
        return std::nullopt;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    SipMessage message;
    const QList<QByteArray> start = lines[0].trimmed().split(' ');
    if (start.size() >= 3 && start[0] == "SIP/2.0") {
        bool ok = false;
        message.status = start[1].toInt(&ok);
        if (!ok || message.status < 100 || message.status > 699)
            return std::nullopt;
        // For "SIP/2.0 180 Ringing" the reason starts at 7 + 3 + 2 = 12, which keeps any spaces
        // inside it.
        message.reason = lines[0].trimmed().mid(start[0].size() + start[1].size() + 2);
    } else if (start.size() == 3 && start[2] == "SIP/2.0" && !start[0].isEmpty()) {
        message.method = start[0];
        message.uri = start[1];
    } else {
        return std::nullopt;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].chopped(lines[i].endsWith('\r') ? 1 : 0);
        // A line starting with a space or tab continues the previous header, so it is joined to
        // that value with one space.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !message.headers.isEmpty()) {
            message.headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        message.addHeader(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    message.body = bytes.mid(end + 4);
    const QByteArray length = message.header("Content-Length");
    bool ok = true;
    // When a length is given it must equal the bytes after the blank line; without one, whatever
    // follows is the body.
    if (!length.isEmpty() && length.toLongLong(&ok) != message.body.size())
        return std::nullopt;
    for (const char* needed : {"Call-ID", "CSeq", "From", "To", "Via"}) {
        if (message.header(needed).isEmpty())
            return std::nullopt;
    }
    // A length such as "abc" converts to 0 and so passes the comparison when the body is empty; ok
    // is what rejects it.
    return ok ? std::optional<SipMessage>(message) : std::nullopt;
}

// Returns one message per call, so callers loop until it yields nothing. That result means either
// that more bytes are needed or that the stream is broken, and broken() tells them apart.
std::optional<SipMessage> SipStreamReader::next() {
    // Blank lines between messages are legal in SIP streams, often as keep-alives, and would
    // otherwise be taken for a start line.
    while (_buffer.startsWith("\r\n"))
        _buffer.remove(0, 2);
    const qsizetype end = _buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        _broken = _broken || _buffer.size() > maxSipMessageBytes;
        return std::nullopt;
    }
    qint64 length = 0;
    // The body length has to be known before parsing, so the raw header lines are scanned for it.
    // A missing field counts as 0.
    for (const QByteArray& line : _buffer.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (colon > 0 && (name == "content-length" || name == "l"))
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    if (length < 0 || end + 4 + length > maxSipMessageBytes) {
        _broken = true;
        return std::nullopt;
    }
    // The buffer is left untouched until the body is complete. With the header end at 300 and a
    // length of 120, it waits for 424 bytes.
    if (_buffer.size() < end + 4 + length)
        return std::nullopt;
    const QByteArray whole = _buffer.left(end + 4 + length);
    // Removed before parsing, so these bytes are consumed even if the message turns out to be
    // malformed.
    _buffer.remove(0, whole.size());
    std::optional<SipMessage> message = parseSipMessage(whole);
    _broken = _broken || !message;
    return message;
}

// Both '"Bob" <sip:bob@host>;tag=1' and 'sip:bob@host;tag=1' give "sip:bob@host".
QByteArray nameAddrUri(const QByteArray& value) {
    const qsizetype open = value.indexOf('<');
    const qsizetype close = value.indexOf('>', open);
    if (open >= 0 && close > open)
        return value.mid(open + 1, close - open - 1).trimmed();
    const qsizetype semicolon = value.indexOf(';');
    return (semicolon < 0 ? value : value.left(semicolon)).trimmed();
}

// Takes the part between the scheme and '@', cuts it at a semicolon and decodes it:
// "sip:%2B100@host" gives "+100". A URI without a user part gives an empty result.
QByteArray sipUser(const QByteArray& uriOrNameAddr) {
    QByteArray uri = nameAddrUri(uriOrNameAddr);
    const qsizetype colon = uri.indexOf(':');
    const qsizetype at = uri.indexOf('@');
    if (colon < 0 || at < colon)
        return {};
    return QByteArray::fromPercentEncoding(uri.mid(colon + 1, at - colon - 1).split(';').first());
}

QByteArray headerParam(const QByteArray& value, const QByteArray& name) {
    // The search starts after the last '>', so parameters inside the bracketed URI are not
    // mistaken for header parameters. With no bracket, close is -1 and the whole value is
    // searched.
    const qsizetype close = value.lastIndexOf('>');
    for (const QByteArray& part : value.mid(close + 1).split(';')) {
        const qsizetype equals = part.indexOf('=');
        if (equals > 0 && part.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return part.mid(equals + 1).trimmed();
    }
    return {};
}

QByteArray randomToken(int length) {
    static const QByteArray alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray token;
    // bounded() excludes its upper limit, so the index stays within the alphabet. A length of zero
    // or less gives an empty token.
    for (int i = 0; i < length; ++i)
        token += alphabet.at(int(QRandomGenerator::global()->bounded(int(alphabet.size()))));
    return token;
}

} // namespace standin
