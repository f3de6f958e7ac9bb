/*
 * Fetches the pictures that template pages refer to, stores them as files and hands the page back
 * with the references replaced by stored paths. pageWithPhotos goes through a page's blocks one
 * picture at a time; stockPhoto answers from the cache or calls fetch, which sends the request,
 * checks the answer and writes the file. A picture that fails is logged and turns into null
 * further up, so the rest of the page is still prepared. The caller's cache carries both stored
 * paths and failures from one call to the next.
 */
#include "harlune_apps/manager/stock_photos.h"

#include "harlune_apps/table_chat/table_menu.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/async/cancel_source.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

#include <memory>
#include <string>

Q_LOGGING_CATEGORY(lcStockPhotos, "harlune.apps.manager")

namespace harlune {

namespace {

const QLatin1String kReference("unsplash:");

// The id's lower-case letters and digits, "h" for the large size, ".jpg"; empty when the id keeps nothing.
QString storedName(const QString& id, bool big) {
    // Capitals, dashes, dots and slashes are dropped, so the name holds no path parts: "Ab-12/c"
    // gives "b12c.jpg", or "b12ch.jpg" for the large size.
    QString name;
    for (const QChar c : id)
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += c;
    if (name.isEmpty())
        return {};
    return name + (big ? QStringLiteral("h.jpg") : QStringLiteral(".jpg"));
}

// Under a temporary name, synced, then renamed over the old file: a reader never sees half a picture.
bool writeWhole(const QString& path, const QByteArray& body) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(body) != body.size()) {
        // A short write, as on a full disk, must not be committed; cancelling leaves a file
        // already at this path as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// An answer shorter than its own stated length: the connection broke and the client still called it done.
// A packed answer is left to the client, which fails on a broken stream.
bool cutOff(const platform::http::ClientResponse& response) {
    const QByteArray encoding = response.header("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    bool number = false;
    const qint64 length = response.header("Content-Length").trimmed().toLongLong(&number);
    // An answer that states no readable length passes. A stated 5000 with 3000 bytes received
    // counts as cut off, and so does a body longer than stated.
    return number && length != response.body.size();
}

// Lets a unique_ptr hand its object to the event loop for deletion instead of deleting it on the
// spot.
struct LaterDelete {
    void operator()(QObject* object) const { object->deleteLater(); }
};

void dropNullKeys(Json& block) {
    for (auto it = block.begin(); it != block.end();) {
        // erase already returns the next entry, so the iterator is moved on by hand only when the
        // entry stays.
        if (it->is_null())
            it = block.erase(it);
        else
            ++it;
    }
}

} // namespace

StockPhotos::StockPhotos(Db& db, platform::http::HttpClient& http, platform::ClockTimers& timers)
    : _db(db)
    , _http(http)
    , _timers(timers) {}

QString StockPhotos::hostKey() {
    return QStringLiteral("apps.stock_photo_host");
}

QString StockPhotos::host() {
    QString value = _db.getSetting(hostKey()).value_or(QString()).trimmed();
    // The path added later brings its own leading slash. A setting of nothing but blanks and
    // slashes ends up empty here and falls back to the built-in host.
    while (value.endsWith(u'/'))
        value.chop(1);
    return value.isEmpty() ? QString::fromLatin1(kStockPhotoHost) : value;
}

QCoro::Task<Json> StockPhotos::stockPhoto(QString filesDir, StockPhotoCache& cache, Json value, bool big) {
    if (!value.is_string())
        co_return value;
    const QString reference = platform::toQString(value.get<std::string>());
    if (!reference.startsWith(kReference))
        co_return value;
    // A known failure is an entry without a path: it gives null at once and is not tried again.
    // The size is not part of the key.
    if (const auto known = cache.find(reference); known != cache.end()) {
        if (!known->second)
            co_return Json();
        co_return Json(platform::toStdString(*known->second));
    }
    const QString id = reference.mid(kReference.size());
    QCoro::Task<std::optional<QString>> fetching = fetch(filesDir, id, big);
    const std::optional<QString> stored = co_await std::move(fetching);
    cache[reference] = stored;
    if (!stored)
        co_return Json();
    co_return Json(platform::toStdString(*stored));
}

QCoro::Task<std::optional<QString>> StockPhotos::fetch(QString filesDir, QString id, bool big) {
    // Worked out before anything is sent, so an id without usable characters costs no request.
    const QString name = storedName(id, big);
    if (name.isEmpty()) {
        qCInfo(lcStockPhotos).noquote()
            << QStringLiteral("The stock picture \"%1\" has no usable name.").arg(id);
        co_return std::nullopt;
    }
    platform::http::ClientRequest request;
    request.url = QUrl(host() + QStringLiteral("/photo-") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                       QStringLiteral("?w=") + (big ? QStringLiteral("2000") : QStringLiteral("900")) +
                       QStringLiteral("&q=78&fm=jpg&fit=crop"));
    request.timeout = kTimeLimit;
    // Deleted later, not here: the time limit may end this call from inside the source's own signal.
    const std::unique_ptr<platform::CancelSource, LaterDelete> cancel(new platform::CancelSource());
    request.cancel = cancel.get();
    // The timer's callback holds its own share of the flag, and a pointer that turns null once the
    // source is deleted, so it can still run after this call has ended.
    auto late = std::make_shared<bool>(false);
    QPointer<platform::CancelSource> watched = cancel.get();
    const platform::ClockTimers::Id timer = _timers.start(kTimeLimit, [watched, late] {
        *late = true;
        if (watched)
            watched->cancel();
    });

    std::optional<platform::http::ClientResponse> response;
    QString failure;
    try {
        QCoro::Task<platform::http::ClientResponse> sending = _http.send(std::move(request));
        response = co_await std::move(sending);
    } catch (const std::exception& error) {
        // A cancelled request and a broken connection both arrive as exceptions; the flag tells
        // them apart. The seconds in the text are written out by hand and must follow kTimeLimit.
        failure =
            *late ? QStringLiteral("it did not arrive within 20 seconds") : QString::fromUtf8(error.what());
    }
    _timers.cancel(timer);

    // The first reason that fits is the one logged. An exception with an empty message also ends
    // up here, since no answer was set.
    if (!response && failure.isEmpty())
        failure = QStringLiteral("no answer came");
    else if (response && response->status != 200)
        failure = QStringLiteral("the service answered %1").arg(response->status);
    else if (response && cutOff(*response))
        failure = QStringLiteral("the answer was cut off");
    else if (response && response->body.size() < kLeastBytes)
        failure = QStringLiteral("the answer held only %1 bytes").arg(response->body.size());
    // The folder is made only once a usable answer is in hand. From here on an empty failure means
    // that response is set, which the write below relies on.
    if (failure.isEmpty() && !QDir().mkpath(filesDir))
        failure = QStringLiteral("the folder %1 could not be made").arg(filesDir);
    if (failure.isEmpty() && !writeWhole(QDir(filesDir).filePath(name), response->body))
        failure = QStringLiteral("the file %1 could not be written").arg(QDir(filesDir).filePath(name));
    if (!failure.isEmpty()) {
        qCInfo(lcStockPhotos).noquote()
            << QStringLiteral("The stock picture \"%1\" was left out: %2.").arg(id, failure);
        co_return std::nullopt;
    }
    co_return QStringLiteral("/files/") + name;
}

QCoro::Task<Json> StockPhotos::pageWithPhotos(Json page, QString filesDir, StockPhotoCache& cache,
                                              QString templateName, QString appName) {
    const Json& given = at(page, "blocks");
    // A page without a list of blocks counts as having none, and its result gets an empty list.
    const Json blocks = given.is_array() ? given : Json::array();
    Json prepared = Json::array();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].is_object())
            continue;
        Json block = blocks[i];
        if (block.contains("image") && !block["image"].is_null()) {
            const Json image = block["image"];
            QCoro::Task<Json> fetching = stockPhoto(filesDir, cache, image, true);
            // A failed picture leaves null here, which dropNullKeys takes out below.
            block["image"] = co_await std::move(fetching);
        }
        if (block.contains("images") && block["images"].is_array()) {
            const Json images = block["images"];
            Json kept = Json::array();
            for (std::size_t j = 0; j < images.size(); ++j) {
                const Json entry = images[j];
                QCoro::Task<Json> fetching = stockPhoto(filesDir, cache, entry, false);
                Json photo = co_await std::move(fetching);
                // An entry that was null from the start comes back null as well and is left out;
                // the others keep their order.
                if (!photo.is_null())
                    kept.push_back(std::move(photo));
            }
            block["images"] = std::move(kept);
        }
        dropNullKeys(block);
        prepared.push_back(std::move(block));
    }

    Json result = page.is_object() ? page : Json::object();
    result["blocks"] = std::move(prepared);
    // An empty template name would give the rename nothing to look for, so the texts then stay as
    // they are.
    if (!appName.trimmed().isEmpty() && appName != templateName && !templateName.isEmpty()) {
        QString name = appName;
        name.replace(u'"', u'\'');
        renameTexts(result, platform::toStdString(templateName), platform::toStdString(name));
    }
    co_return result;
}

} // namespace harlune
