/*
 * Decides whether a response body goes out as gzip and rewrites the response when it does.
 * acceptsGzip reduces the request's Accept-Encoding to the yes or no that compressResponse takes
 * as its flag. compressResponse rules out unsuitable responses, with compressibleType judging the
 * kind, then adjusts Vary, and last calls gzipped and keeps the result if it is smaller. Nothing
 * is remembered between calls. An exception from gzipped passes through compressResponse, with the
 * body still unpacked but Vary possibly already changed.
 */
#include "platform/http/response_compression.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace platform::http {

namespace {

// Above this size the quicker level keeps one large answer from holding up the event loop for long.
constexpr qsizetype kQuickLevelFromBytes = 512 * 1024;

// A q-value as RFC 9110 writes it: "0", "0.5", "1.000"; nullopt when malformed.
std::optional<double> parseQValue(QByteArrayView text) {
    // Five characters hold at most three decimals: "0.125" goes on, "0.1234" is refused.
    if (text.isEmpty() || text.size() > 5 || (text[0] != '0' && text[0] != '1'))
        return std::nullopt;
    if (text.size() > 1 && text[1] != '.')
        return std::nullopt;
    for (qsizetype i = 2; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    bool ok = false;
    const double value = QByteArray(text.data(), text.size()).toDouble(&ok);
    // "1.001" has the right shape and is refused only here.
    if (!ok || value > 1.0)
        return std::nullopt;
    return value;
}

} // namespace

bool acceptsGzip(QByteArrayView acceptEncoding) {
    // Kept apart so that a named gzip beats "*" in either order: "*, gzip;q=0" ends as false.
    std::optional<double> gzip;
    std::optional<double> any;
    for (const QByteArray& entry : QByteArray(acceptEncoding.data(), acceptEncoding.size()).split(',')) {
        const QList<QByteArray> parts = entry.split(';');
        const QByteArray coding = parts.first().trimmed().toLower();
        if (coding.isEmpty())
            continue;
        double q = 1.0;
        bool valid = true;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts[i].trimmed();
            const qsizetype eq = parameter.indexOf('=');
            if (eq < 0 || parameter.left(eq).trimmed().toLower() != "q")
                continue;
            const std::optional<double> value = parseQValue(parameter.mid(eq + 1).trimmed());
            if (!value) {
                valid = false;
                break;
            }
            q = *value;
        }
        // A malformed entry sets neither value, so in "gzip;q=2, *" the "*" decides and the answer
        // is true.
        if (!valid)
            continue;
        // Both names feed one value and the higher q wins: "gzip;q=0, x-gzip;q=0.5" gives 0.5.
        if (coding == "gzip" || coding == "x-gzip")
            gzip = gzip ? std::max(*gzip, q) : q;
        else if (coding == "*")
            any = q;
    }
    if (gzip)
        return *gzip > 0;
    return any && *any > 0;
}

bool compressibleType(QByteArrayView contentType) {
    QByteArray type(contentType.data(), contentType.size());
    // Parameters are cut off before comparing: "Text/HTML; charset=utf-8" becomes "text/html".
    if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0)
        type.truncate(semicolon);
    type = type.trimmed().toLower();
    if (type.startsWith("text/"))
        return true;
    static const char* const kinds[] = {"application/json",       "application/javascript",
                                        "application/ecmascript", "application/x-javascript",
                                        "application/xml",        "image/svg+xml"};
    for (const char* kind : kinds) {
        if (type == kind)
            return true;
    }
    // Takes kinds such as "application/problem+json". The suffix counts only under "application/",
    // which is why SVG has its own entry in the table.
    return type.startsWith("application/") && (type.endsWith("+json") || type.endsWith("+xml"));
}

QByteArray gzipped(QByteArrayView data) {
    z_stream stream{};
    const int level = data.size() >= kQuickLevelFromBytes ? 1 : 6;
    // 15 + 16: the largest window, with the gzip wrapper rather than zlib's.
    if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip writer could not start");
    // deflateBound needs the initialised stream, since the bound depends on its settings. With
    // that much room a single Z_FINISH call can complete the output, and truncate later cuts the
    // buffer to the bytes written.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    // Runs before the result is checked, so the throwing path releases zlib's state too.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("gzip writer failed");
    out.truncate(written);
    return out;
}

void compressResponse(Response& response, bool clientAcceptsGzip) {
    const int status = response.status();
    // 204 and 304 carry no body, and a 206 body is a slice whose Content-Range counts bytes of the
    // form it was cut from.
    if (!response.compressible() || status == 204 || status == 304 || status == 206 ||
        response.body().size() < kMinCompressedBodyBytes)
        return;
    if (!response.header("Content-Encoding").isEmpty() || !compressibleType(response.header("Content-Type")))
        return;
    // An existing list is extended, "Origin" becoming "Origin, Accept-Encoding"; "*" already
    // covers every request header.
    const QByteArray vary = response.header("Vary");
    if (vary.isEmpty()) {
        response.setHeader("Vary", "Accept-Encoding");
    } else if (vary.trimmed() != "*" && !vary.toLower().contains("accept-encoding")) {
        response.setHeader("Vary", vary + ", Accept-Encoding");
    }
    // Has to stay below the Vary step, or plain answers would leave without the field.
    if (!clientAcceptsGzip)
        return;
    QByteArray compressed = gzipped(response.body());
    // Packing gained nothing: the body stays plain and Content-Encoding unset.
    if (compressed.size() >= response.body().size())
        return;
    response.setBody(std::move(compressed));
    response.setHeader("Content-Encoding", "gzip");
}

} // namespace platform::http
