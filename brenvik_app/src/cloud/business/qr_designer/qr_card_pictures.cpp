/*
 * Turns the picture sources named in card documents into decoded images, keyed by the source text.
 * Loading first gathers the distinct sources, then takes them one by one: bytes come from a data
 * URL or over HTTP, are checked against the byte limit and are decoded on a worker. Each coroutine
 * holds the loader by shared pointer, because its limits, client and cancel source are used across
 * suspensions. Failures surface as a picture error whose sentence is the caller's wording or a
 * default.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_pictures.h"

#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_words.h"
#include "platform/async/off_loop.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"
#include "platform/http/client_stream.h"
#include "platform/json/json_fields.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <set>
#include <utility>

namespace brenvik {

namespace {

namespace fields = platform::fields;

QrPictureError qrPictureRefused(const QString& wording) {
    return QrPictureError(qrWord(wording, "This picture cannot be loaded."));
}

QrPictureError qrPictureTooLarge(const QString& wording) {
    return QrPictureError(qrWord(wording, "A card picture is too large."));
}

// Not a coroutine: the lambda goes to the worker pool by value.
QCoro::Task<QImage> qrDecodeOffLoop(QByteArray bytes, int maxWidth) {
    return platform::runOffLoop(
        [bytes = std::move(bytes), maxWidth] { return QrCardPictureLoader::decode(bytes, maxWidth); });
}

// Gives the written port, or the scheme's usual one, so an origin with port 80 spelled out equals
// the same http origin without it.
int qrDefaultPort(const QUrl& url) {
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

// Hosts compare without regard to case. The port fallback is meaningful because the schemes have
// already matched by then.
bool qrSameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           qrDefaultPort(a) == qrDefaultPort(b);
}

} // namespace

QrCardPictureLoader::QrCardPictureLoader(Limits limits)
    : _limits(limits) {}

QrCardPictureLoader::QrCardPictureLoader()
    : QrCardPictureLoader(Limits{}) {}

QrCardPictureLoader::~QrCardPictureLoader() = default;

void QrCardPictureLoader::close() {
    // Requests made by fetch point at this one source, so a single call reaches them all.
    _cancel.cancel();
}

std::optional<QUrl> QrCardPictureLoader::addressOf(const QString& source, const QString& origin) {
    const QUrl base(origin, QUrl::StrictMode);
    const QUrl given(source, QUrl::StrictMode);
    if (!given.isValid())
        return std::nullopt;
    // A relative source such as "img/a.png" takes scheme, host and port from the origin, so with
    // an http origin it passes the same-origin test below. One that still has no host after
    // resolving is refused.
    const QUrl address = given.isRelative() ? base.resolved(given) : given;
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    const QString scheme = address.scheme().toLower();
    if (scheme == u"https")
        return address;
    // Plain http goes only back to the studio that named the picture.
    if (scheme == u"http" && base.isValid() && base.scheme().toLower() == u"http" &&
        qrSameOrigin(address, base))
        return address;
    return std::nullopt;
}

// Splits at the first comma: in "data:image/png;base64,QUJD" the meta part is "image/png;base64",
// the 5 being the length of "data:". The media type is not checked here, since the decoder judges
// the bytes themselves.
std::optional<QByteArray> QrCardPictureLoader::dataUrlBytes(const QString& source) {
    if (!source.startsWith(QLatin1String("data:")))
        return std::nullopt;
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QString meta = source.mid(5, comma - 5);
    // Percent escapes go first, so a "%2B" is a plus sign again before the base64 decoder, which
    // stops at foreign characters, sees it.
    const QByteArray content = QByteArray::fromPercentEncoding(source.mid(comma + 1).toUtf8());
    if (!meta.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return content;
    auto decoded = QByteArray::fromBase64Encoding(content, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

QImage QrCardPictureLoader::decode(const QByteArray& bytes, int maxWidth) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // The size is asked before the pixels are read, so a wide picture can be reduced during
    // decoding. With a limit of 1600, 3200 by 1000 becomes 1600 by 500; a very flat picture keeps
    // a height of at least 1.
    const QSize size = reader.size();
    if (size.isValid() && size.width() > maxWidth) {
        const int height = std::max(1, int(std::lround(double(size.height()) * maxWidth / size.width())));
        reader.setScaledSize(QSize(maxWidth, height));
    }
    QImage image = reader.read();
    // A decoder that cannot scale while reading leaves it to the picture.
    if (!image.isNull() && image.width() > maxWidth)
        image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    return image;
}

// Parameters are taken by value so that they live in the coroutine frame; the request's cancel
// pointer stays valid because the frame owns a share of the loader. Just ClientError is reworded,
// and other exceptions pass through to the caller.
QCoro::Task<QByteArray> QrCardPictureLoader::fetch(std::shared_ptr<QrCardPictureLoader> loader, QUrl address,
                                                   QString wording) {
    platform::http::ClientRequest request;
    request.url = address;
    request.timeout = loader->_limits.timeout;
    request.cancel = &loader->_cancel;
    // A picture of the studio's own http origin may only be redirected within it.
    request.carriesCredentials = address.scheme().toLower() == u"http";
    std::unique_ptr<platform::http::ClientStream> stream;
    try {
        auto opening = loader->_client.openStream(request, loader->_limits.timeout);
        stream = co_await std::move(opening);
    } catch (const platform::http::ClientError&) {
        throw QrPictureError(qrWord(wording, "A card picture could not be loaded. Try again."));
    }
    if (stream->status() != 200)
        throw QrPictureError(qrWord(wording, "A card picture could not be loaded. Try again."));
    QByteArray bytes;
    while (true) {
        std::optional<QByteArray> piece;
        try {
            auto reading = stream->nextChunk();
            piece = co_await std::move(reading);
        } catch (const platform::http::ClientError&) {
            throw QrPictureError(qrWord(wording, "A card picture could not be loaded. Try again."));
        }
        // An empty optional marks the end of the body.
        if (!piece)
            break;
        // Tested before appending, so the buffer does not grow past the limit however long the
        // body runs. Exactly maxBytes is still accepted.
        if (bytes.size() + piece->size() > loader->_limits.maxBytes)
            throw qrPictureTooLarge(wording);
        bytes.append(*piece);
    }
    co_return bytes;
}

QCoro::Task<QByteArray> QrCardPictureLoader::bytesOf(std::shared_ptr<QrCardPictureLoader> loader,
                                                     QString source, QString origin, QString wording) {
    if (source.startsWith(QLatin1String("data:"))) {
        std::optional<QByteArray> read = dataUrlBytes(source);
        if (!read)
            throw qrPictureRefused(wording);
        co_return std::move(*read);
    }
    const std::optional<QUrl> address = addressOf(source, origin);
    if (!address)
        throw qrPictureRefused(wording);
    auto fetching = fetch(loader, *address, wording);
    QByteArray bytes = co_await std::move(fetching);
    co_return bytes;
}

QCoro::Task<QImage> QrCardPictureLoader::pictureOf(std::shared_ptr<QrCardPictureLoader> loader,
                                                   QString source, QString origin, QString wording) {
    auto reading = bytesOf(loader, source, origin, wording);
    QByteArray bytes = co_await std::move(reading);
    // Data URLs reach this point without the running check in fetch, so the limit is applied here
    // for both kinds of source.
    if (bytes.size() > loader->_limits.maxBytes)
        throw qrPictureTooLarge(wording);
    auto decoding = qrDecodeOffLoop(std::move(bytes), loader->_limits.maxWidth);
    QImage image = co_await std::move(decoding);
    if (image.isNull())
        throw qrPictureRefused(wording);
    co_return image;
}

QCoro::Task<std::shared_ptr<QrCardImages>>
QrCardPictureLoader::load(std::shared_ptr<QrCardPictureLoader> loader,
                          std::vector<std::shared_ptr<const Json>> docs, QString origin, QString wording) {
    // Each distinct source once, in the order the cards draw them.
    std::vector<QString> sources;
    // The set answers whether a source was met before while the vector keeps the order: a, b, a
    // gives a, b. Documents without an "ops" array are skipped.
    std::set<QString> seen;
    for (const std::shared_ptr<const Json>& doc : docs) {
        const Json& ops = fields::member(*doc, "ops");
        if (!ops.is_array())
            continue;
        for (const Json& op : ops) {
            if (fields::member(op, "t") != Json("img"))
                continue;
            QString source = fields::textForm(fields::member(op, "src"));
            if (seen.insert(source).second)
                sources.push_back(std::move(source));
        }
    }
    // Freed at once if any picture fails.
    auto images = std::make_shared<QrCardImages>();
    for (const QString& source : sources) {
        auto picking = pictureOf(loader, source, origin, wording);
        QImage image = co_await std::move(picking);
        // The key is the source as the document gives it, not the resolved address, so the drawing
        // step can look it up by its own "src".
        images->emplace(source, std::move(image));
    }
    co_return images;
}

} // namespace brenvik
