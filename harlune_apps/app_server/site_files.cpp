/*
 * Answers one stored picture from a site's folder as a coroutine. sendFile checks the name before
 * it looks at the disk, optionally waits for the imaging service to name a sized copy, then reads
 * that file whole into the reply. Each refusal ends in the same 404 page, so the answer does not
 * tell a bad name from a missing file. The reply is checked at the start and again before it is
 * filled, because the wait in between lets other code run.
 */
#include "harlune_apps/app_server/site_files.h"

#include "harlune_apps/app_server/site_responses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace harlune {

namespace {

void sendFileMissing(const SiteReply& reply) {
    sendPage(reply, 404, QStringLiteral("Not found"), QByteArrayLiteral("text/plain"));
}

} // namespace

bool isStoredPictureName(const QString& name) {
    // Anchored whole: "$" alone would also match before a final line feed.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]+\\.(jpg|jpeg|png|webp|gif)")));
    // "a1.jpg" matches; "A1.jpg", "a.b.jpg" and "../a1.jpg" do not, as the part before the single
    // dot takes only lower-case letters and digits.
    return pattern.match(name).hasMatch();
}

QByteArray pictureTypeOf(const QString& fileName) {
    const QString extension = QFileInfo(fileName).suffix();
    if (extension == u"jpg" || extension == u"jpeg")
        return QByteArrayLiteral("image/jpeg");
    if (extension == u"png")
        return QByteArrayLiteral("image/png");
    if (extension == u"webp")
        return QByteArrayLiteral("image/webp");
    if (extension == u"gif")
        return QByteArrayLiteral("image/gif");
    return {};
}

// Nine digits at most keep toInt in range: 999999999 still fits an int. "0" is passed on as 0,
// while "", "-5" and a ten-digit number give none.
std::optional<int> requestedWidthOf(const QString& value) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}")));
    if (!digits.match(value).hasMatch())
        return std::nullopt;
    return value.toInt();
}

// The request, reply and texts are taken by value because the coroutine can outlive its caller's
// variables while it waits. `imaging` is a bare pointer, so its owner must keep it alive until the
// task ends.
QCoro::Task<void> sendFile(platform::http::Request request, SiteReply reply, QString name, QString filesDir,
                           SiteImaging* imaging) {
    reply.checkNotSent();
    const QString stored = QDir(filesDir).filePath(name);
    // An empty folder has to be refused here, since QDir reads it as the current directory. The
    // name test stands before isFile so that a bad name causes no disk access.
    if (filesDir.isEmpty() || !isStoredPictureName(name) || !QFileInfo(stored).isFile()) {
        sendFileMissing(reply);
        co_return;
    }
    QString served = stored;
    if (imaging) {
        const std::optional<int> width = requestedWidthOf(request.queryValue(QStringLiteral("w")));
        const std::optional<QString> sized = co_await imaging->sized(filesDir, name, width);
        if (!sized) {
            sendFileMissing(reply);
            co_return;
        }
        served = *sized;
    }
    // Taken from the file being served, not from the requested name, so the header stays right if
    // the sized copy has another extension.
    const QByteArray type = pictureTypeOf(served);
    QFile file(served);
    if (type.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        sendFileMissing(reply);
        co_return;
    }
    QByteArray bytes = file.readAll();
    // The request may have been answered elsewhere while the copy was made.
    reply.checkNotSent();
    auto& response = reply.response();
    secureHeaders(response);
    response.setStatus(200);
    response.setHeader(QByteArrayLiteral("Content-Type"), type);
    // Governs a picture opened as a page of its own: "sandbox" and "default-src 'none'" keep any
    // script in it from running.
    response.setHeader(
        QByteArrayLiteral("Content-Security-Policy"),
        QByteArrayLiteral("default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; sandbox"));
    // These two headers let pages of other origins read and embed the picture.
    response.setHeader(QByteArrayLiteral("Access-Control-Allow-Origin"), QByteArrayLiteral("*"));
    response.setHeader(QByteArrayLiteral("Cross-Origin-Resource-Policy"), QByteArrayLiteral("cross-origin"));
    response.setHeader(QByteArrayLiteral("Cache-Control"),
                       QByteArrayLiteral("public, max-age=31536000, immutable"));
    response.setBody(std::move(bytes));
    reply.markSent();
}

} // namespace harlune
