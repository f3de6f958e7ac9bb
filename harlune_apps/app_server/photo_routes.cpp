/*
 * Takes raw picture bodies sent by POST and either stores them under a random name or passes them
 * to a hook that returns a better picture. The router picks the handler by path, and both handlers
 * check in the same order: who is asking, the declared type, the size of the body, then the bytes
 * themselves. The extension drawn from the Content-Type steers the signature test, the decoder and
 * the stored name. Refusals are answered here as JSON with an "error" sentence, while a failure to
 * store is thrown to the caller.
 */
#include "harlune_apps/app_server/photo_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/site_responses.h"
#include "platform/async/off_loop.h"
#include "platform/http/body_read_error.h"
#include "platform/text/random_base36.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <array>
#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

void photoRefuse(const SiteReply& reply, int status, const char* sentence) {
    sendJson(reply, status, Json{{"error", sentence}});
}

constexpr char kPhotoWrongType[] = "Use a JPG, PNG or WebP picture.";
constexpr char kPhotoTooBig[] = "The picture is too big.";

// Tests only the leading bytes, which is cheap enough to run before any decoding. An extension
// outside these types fits nothing.
bool photoSignatureFits(const QByteArray& bytes, const QString& extension) {
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"));
    if (extension == QLatin1String("png"))
        return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n"));
    // "RIFF" opens other formats too, such as WAV, so the name at bytes 8 to 11 must match as
    // well; bytes 4 to 7 hold a length and are skipped.
    if (extension == QLatin1String("webp"))
        return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
    if (extension == QLatin1String("gif"))
        return bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
    return false;
}

// Gives both the decoder's format name and the second half of the MIME type: "jpg" becomes "jpeg",
// while "png" stays as it is.
QByteArray photoReaderFormat(const QString& extension) {
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QByteArrayLiteral("jpeg");
    return extension.toLatin1();
}

// Decodes the whole picture on a worker thread. Not a coroutine, so the lambda never sits in a coroutine
// frame.
QCoro::Task<bool> photoDecodes(QByteArray bytes, QByteArray format) {
    // The lambda owns the bytes and the format, so the worker thread doesn't depend on anything in
    // the caller's frame.
    return platform::runOffLoop([bytes = std::move(bytes), format = std::move(format)]() {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        // Keeps the reader going by the format it was given instead of choosing one from the
        // content alone.
        reader.setDecideFormatFromContent(false);
        // A null image means that decoding failed. The pixels are decoded and then dropped, and of
        // an animation just the first frame is read.
        return !reader.read().isNull();
    });
}

} // namespace

// Whole words are compared after lowercasing: "Hero" gives outside, but "heroes" or an empty word
// gives other.
PhotoSubject photoSubjectOf(const QString& word) {
    const QString w = word.toLower();
    if (w == QLatin1String("dish") || w == QLatin1String("drink") || w == QLatin1String("item"))
        return PhotoSubject::dish;
    if (w == QLatin1String("food") || w == QLatin1String("products"))
        return PhotoSubject::food;
    if (w == QLatin1String("inside") || w == QLatin1String("tables") || w == QLatin1String("place"))
        return PhotoSubject::inside;
    if (w == QLatin1String("outside") || w == QLatin1String("front") || w == QLatin1String("cover") ||
        w == QLatin1String("hero"))
        return PhotoSubject::outside;
    if (w == QLatin1String("menu"))
        return PhotoSubject::menu;
    return PhotoSubject::other;
}

// Each name returned here maps back to the same subject in photoSubjectOf. Used together, the two
// turn a free query word into one of a fixed set of names before it reaches the image hook.
QString photoSubjectName(PhotoSubject subject) {
    switch (subject) {
    case PhotoSubject::dish:
        return QStringLiteral("dish");
    case PhotoSubject::food:
        return QStringLiteral("food");
    case PhotoSubject::inside:
        return QStringLiteral("inside");
    case PhotoSubject::outside:
        return QStringLiteral("outside");
    case PhotoSubject::menu:
        return QStringLiteral("menu");
    // Shares the final return. With no default label, a compiler that checks enum switches can
    // point out a subject added later without a name.
    case PhotoSubject::other:
        break;
    }
    return QStringLiteral("other");
}

PhotoRoutes::PhotoRoutes(AppServerHooks& hooks, QString filesDir)
    : _hooks(hooks)
    , _filesDir(std::move(filesDir)) {}

// Parameters, spaces and case don't matter: "image/PNG; x=1" becomes "image/png" and gives "png".
// An empty header still splits into one empty part, which matches no kind and gives none.
std::optional<QString> PhotoRoutes::extensionOf(const QByteArray& contentType) {
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    // The first match wins, so "image/jpeg" always gives "jpg".
    static const std::array<std::pair<const char*, const char*>, 5> kinds{{{"jpg", "image/jpeg"},
                                                                           {"jpeg", "image/jpeg"},
                                                                           {"png", "image/png"},
                                                                           {"webp", "image/webp"},
                                                                           {"gif", "image/gif"}}};
    for (const auto& [extension, mime] : kinds)
        if (type == mime)
            return QString::fromLatin1(extension);
    return std::nullopt;
}

// Both conditions must hold in the same table: a public picture field in a table closed to
// visitors doesn't count. The answer is for the whole site, not for the table an upload is meant
// for.
bool PhotoRoutes::visitorsUpload(const AppSpec& spec) {
    for (const TableSpec& table : spec.tables) {
        if (!table.access.add)
            continue;
        for (const FieldSpec& field : table.fields)
            if (field.type == "image" && !field.managerOnly)
                return true;
    }
    return false;
}

// The signature is tested first, so mismatched bytes never cost a decode on the worker.
QCoro::Task<bool> PhotoRoutes::isPicture(QByteArray bytes, QString extension) {
    if (!photoSignatureFits(bytes, extension))
        co_return false;
    QCoro::Task<bool> decoding = photoDecodes(std::move(bytes), photoReaderFormat(extension));
    co_return co_await std::move(decoding);
}

// The cast matters where char is signed: there the byte 0xFF reads as -1 and would never equal
// 0xFF. Whatever is neither JPEG nor WebP by this test, even an empty array, is called PNG.
QByteArray PhotoRoutes::mimeOf(const QByteArray& bytes) {
    if (bytes.size() > 3 && quint8(bytes[0]) == 0xFF)
        return QByteArrayLiteral("image/jpeg");
    if (bytes.size() > 3 && bytes[0] == 'R')
        return QByteArrayLiteral("image/webp");
    return QByteArrayLiteral("image/png");
}

QCoro::Task<bool> PhotoRoutes::routes(ApiRequest call) {
    if (call.request.method() != "POST")
        co_return false;
    if (call.path == QLatin1String("_upload")) {
        co_await uploadPhoto(std::move(call));
        co_return true;
    }
    if (call.path == QLatin1String("_improve")) {
        co_await improvePhoto(std::move(call));
        co_return true;
    }
    co_return false;
}

// When this gives none the 413 has already been sent, so a caller must return without answering
// again.
QCoro::Task<std::optional<QByteArray>> PhotoRoutes::bodyUpTo(ApiRequest call, qint64 limit) {
    try {
        co_return co_await call.request.readBody(limit);
    } catch (const platform::http::BodyReadError& error) {
        // Only an oversized body is turned into an answer; other read errors go on to the caller.
        if (error.reason() != platform::http::BodyReadError::Reason::TooLarge)
            throw;
    }
    photoRefuse(call.reply, 413, kPhotoTooBig);
    co_return std::nullopt;
}

QCoro::Task<void> PhotoRoutes::uploadPhoto(ApiRequest call) {
    const SiteReply& reply = call.reply;
    const bool manager = call.caller.manager;
    // Decided before the body is read, so a refused visitor's picture isn't taken in first.
    if (!manager && !visitorsUpload(call.data->spec())) {
        photoRefuse(reply, 403, "Only the manager can upload pictures.");
        co_return;
    }
    const std::optional<QString> extension = extensionOf(call.request.header("Content-Type"));
    if (!extension) {
        photoRefuse(reply, 400, kPhotoWrongType);
        co_return;
    }
    const std::optional<QByteArray> bytes = co_await bodyUpTo(call, manager ? managerLimit : visitorLimit);
    if (!bytes)
        co_return;
    // The header alone is the sender's word: a page served from here must never be anything but a picture.
    const bool picture = co_await isPicture(*bytes, *extension);
    if (!picture) {
        photoRefuse(reply, 400, kPhotoWrongType);
        co_return;
    }
    // This and the failures below throw instead of refusing, so no answer is sent from here.
    if (_filesDir.isEmpty())
        throw std::runtime_error("the site has no files folder");
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(_filesDir))
        throw std::runtime_error("the files folder could not be made");
    // Nothing the sender wrote enters the name except the choice of extension, so it can't carry a
    // path.
    const QString name = platform::randomBase36(16) + QLatin1Char('.') + *extension;
    // Awaited before anything is written, so an exception from the hook leaves no file behind. For
    // a JPEG the details say "image/jpeg" although the name ends in ".jpg".
    if (_hooks.beforeUpload) {
        Json details{{"name", platform::toStdString(name)},
                     {"type", "image/" + photoReaderFormat(*extension).toStdString()},
                     {"bytes", bytes->size()},
                     {"manager", manager}};
        co_await _hooks.beforeUpload(std::move(details));
    }
    // Written whole or not at all: a reader of "/files/" never sees half a picture.
    QSaveFile file(QDir(_filesDir).filePath(name));
    // A short write counts as a failure. The file appears under its name only at commit; without
    // one, QSaveFile drops what was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        throw std::runtime_error("the picture could not be written: " + file.errorString().toStdString());
    sendJson(reply, 200, Json{{"url", "/files/" + name.toStdString()}});
}

QCoro::Task<void> PhotoRoutes::improvePhoto(ApiRequest call) {
    const SiteReply& reply = call.reply;
    if (!call.caller.manager) {
        photoRefuse(reply, 403, "Only the manager can do that.");
        co_return;
    }
    const std::optional<QString> extension = extensionOf(call.request.header("Content-Type"));
    if (!extension) {
        photoRefuse(reply, 400, kPhotoWrongType);
        co_return;
    }
    const std::optional<QByteArray> bytes = co_await bodyUpTo(call, managerLimit);
    if (!bytes)
        co_return;
    const bool picture = co_await isPicture(*bytes, *extension);
    if (!picture) {
        photoRefuse(reply, 400, kPhotoWrongType);
        co_return;
    }
    QString subject = photoSubjectName(photoSubjectOf(call.request.queryValue(QStringLiteral("subject"))));
    QString about = call.request.queryValue(QStringLiteral("about"));
    // Sizes count UTF-16 units, so a cut at 120 can split a pair. If an emoji fills units 120 and
    // 121, its lone first half is removed and 119 units remain.
    if (about.size() > 120) {
        about.truncate(120);
        if (about.back().isHighSurrogate())
            about.chop(1);
    }
    // Comes after the picture checks, so a wrong picture is reported first even where there is no
    // hook.
    if (!_hooks.improvePhotoWith) {
        photoRefuse(reply, 400, "Photos can’t be made better by AI here.");
        co_return;
    }
    QByteArray better;
    try {
        // Only a UserError becomes a 400 with its own message; other exceptions pass to the
        // caller.
        better = co_await _hooks.improvePhotoWith(*bytes, std::move(subject), std::move(about));
    } catch (const platform::UserError& error) {
        sendJson(reply, 400, Json{{"error", platform::toStdString(error.message())}});
        co_return;
    }
    // JSON can't hold raw bytes, so the picture travels as base64, about a third larger. Nothing
    // is stored here.
    sendJson(reply, 200,
             Json{{"mime", mimeOf(better).toStdString()}, {"data", better.toBase64().toStdString()}});
}

} // namespace harlune
