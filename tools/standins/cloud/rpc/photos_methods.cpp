// The business front's picture rows of the remote link: the AI picture step (a fixed, deterministic
// brightening in place of the engine's image model), the business pictures, the gallery of AI pictures
// (kept in the stand-in's own table beside the hosted engine's, with the pictures in the app's files
// folder), and the receipts read on a device, saved as orders by the app's own deliveries.

#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/manager/app_photos.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace photos_rows {

namespace fields = platform::fields;

// What the picture step takes: larger photos are refused with a sentence, never decoded.
constexpr qsizetype kLargestPhoto = 12 * 1024 * 1024;
constexpr qint64 kMostPixels = 40'000'000;
constexpr int kWidest = 1600;

harlune::AppsManager& appsOf(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// The business's app: the first one.
qint64 appOf(harlune::AppsManager& apps) {
    const auto list = apps.apps();
    if (list.empty())
        throw platform::UserError(QStringLiteral("Set up the business first."));
    return list.front().id();
}

harlune::Db& galleryOf(harlune::AppsManager& apps) {
    harlune::Db& db = apps.db();
    db.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS standin_gallery (id INTEGER PRIMARY KEY "
                       "AUTOINCREMENT, app INTEGER NOT NULL, url TEXT NOT NULL, label TEXT NOT NULL)"));
    return db;
}

QByteArray photoBytes(RpcCall& call) {
    const QString text = namedString(call, "photo");
    // A text that long cannot hold an allowed picture: refused before decoding.
    if (text.size() > kLargestPhoto / 3 * 4 + 8)
        throw platform::UserError(QStringLiteral("The photo is too big (at most 12 MB)."));
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw platform::UserError(QStringLiteral("The photo couldn’t be read."));
    if (decoded.decoded.size() > kLargestPhoto)
        throw platform::UserError(QStringLiteral("The photo is too big (at most 12 MB)."));
    return decoded.decoded;
}

// The scripted picture step: at most 1600 pixels wide, every colour lifted an eighth of the way to white,
// as a JPEG. The same photo always gives the same bytes.
QByteArray improved(const QByteArray& photo) {
    QBuffer buffer;
    buffer.setData(photo);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMostPixels)
        throw platform::UserError(QStringLiteral("The photo couldn’t be read."));
    if (size.width() > kWidest)
        reader.setScaledSize(
            QSize(kWidest, std::max(1, int(qint64(size.height()) * kWidest / size.width()))));
    reader.setAllocationLimit(0);
    QImage image;
    if (!reader.read(&image))
        throw platform::UserError(QStringLiteral("The photo couldn’t be read."));
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            auto lift = [](int v) { return v + (255 - v) / 8; };
            line[x] = qRgb(lift(qRed(c)), lift(qGreen(c)), lift(qBlue(c)));
        }
    }
    QByteArray out;
    QBuffer writer(&out);
    writer.open(QIODevice::WriteOnly);
    image.save(&writer, "JPEG", 88);
    return out;
}

QString savedReference(harlune::AppsManager& apps, qint64 app, const QByteArray& bytes) {
    const harlune::SavedPhoto saved = apps.savePhoto(app, bytes);
    if (!saved.reference)
        throw platform::UserError(saved.error.value_or(QStringLiteral("The picture couldn’t be kept.")));
    return *saved.reference;
}

QCoro::Task<Json> improvePhoto(RpcCall& call) {
    const QByteArray photo = photoBytes(call);
    const QString subject = fields::trimmed(namedString(call, "subject"));
    if (subject.isEmpty())
        throw platform::UserError(QStringLiteral("Say what the photo is of."));
    const QString about = optNamedString(call, "about").value_or(QString());
    harlune::AppsManager& apps = appsOf(call);
    const qint64 app = appOf(apps);
    const QByteArray better = improved(photo);
    // Every AI picture joins the business's gallery.
    const QString reference = savedReference(apps, app, better);
    galleryOf(apps).execute(QStringLiteral("INSERT INTO standin_gallery (app, url, label) VALUES (?, ?, ?)"),
                            {app, reference, about.isEmpty() ? subject : about});
    co_return Json(better.toBase64().toStdString());
}

QCoro::Task<Json> setPicture(RpcCall& call) {
    const QString asked = namedString(call, "use");
    // The business pages call the site's hero picture its cover.
    const QString use = asked == u"cover" ? QStringLiteral("hero") : asked;
    if (use != u"logo" && use != u"hero" && use != u"gallery")
        throw platform::UserError(QStringLiteral("\"use\" must be logo, cover, hero or gallery."));
    const QByteArray photo = photoBytes(call);
    harlune::AppsManager& apps = appsOf(call);
    const qint64 app = appOf(apps);
    const QString reference = savedReference(apps, app, photo);
    std::shared_ptr<harlune::AppData> data = apps.dataOf(app);
    if (!data)
        throw platform::UserError(QStringLiteral("Set up the business first."));
    const std::optional<harlune::PlacedPhoto> placed =
        harlune::AppsManager::placePhoto(data->spec(), reference, use);
    if (!placed || !placed->placed)
        throw platform::UserError(placed ? placed->note
                                         : QStringLiteral("There’s no room for that picture."));
    auto saving = apps.saveSpec(app, placed->spec);
    co_await std::move(saving);
    co_return Json(reference.toStdString());
}

QCoro::Task<Json> gallery(RpcCall& call) {
    harlune::AppsManager& apps = appsOf(call);
    Json list = Json::array();
    if (apps.apps().empty())
        co_return list;
    const qint64 app = appOf(apps);
    for (const harlune::DbRow& row : galleryOf(apps).select(
             QStringLiteral("SELECT url, label FROM standin_gallery WHERE app = ? ORDER BY id DESC"), {app}))
        list.push_back(Json{{"url", row.text(QStringLiteral("url")).toStdString()},
                            {"label", row.text(QStringLiteral("label")).toStdString()}});
    co_return list;
}

// A picture of the app's files folder by its "/files/<name>" address; a name with a path in it is refused.
QByteArray filesPicture(harlune::AppsManager& apps, qint64 app, const QString& url) {
    const QString name = url.mid(int(QStringLiteral("/files/").size()));
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u".." ||
        name.contains(QChar(0)))
        throw platform::UserError(QStringLiteral("That isn’t a picture of this business."));
    QFile file(QDir(apps.filesDir(app)).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw RpcError(QStringLiteral("That picture isn’t there any more."), QStringLiteral("not_found"));
    return file.readAll();
}

QCoro::Task<Json> galleryPhoto(RpcCall& call) {
    const QString url = namedString(call, "url");
    harlune::AppsManager& apps = appsOf(call);
    const qint64 app = appOf(apps);
    QString local = url;
    if (url.startsWith(u"unsplash:")) {
        // Stock pictures come from the picture service's host (a setting) into the app's files.
        harlune::StockPhotoCache cache;
        auto fetching =
            apps.stockPhotos().stockPhoto(apps.filesDir(app), cache, Json(url.toStdString()), true);
        const Json stored = co_await std::move(fetching);
        if (!stored.is_string())
            throw platform::UserError(QStringLiteral("The stock picture couldn’t be fetched."));
        local = QString::fromStdString(stored.get<std::string>());
    }
    if (!local.startsWith(u"/files/"))
        throw platform::UserError(QStringLiteral("That isn’t a picture of this business."));
    co_return Json(filesPicture(apps, app, local).toBase64().toStdString());
}

QCoro::Task<Json> saveReceipt(RpcCall& call) {
    const Json& given = namedObject(call, "draft");
    QStringList photos;
    for (const Json& photo : namedArray(call, "photos")) {
        if (!photo.is_string())
            throw platform::UserError(QStringLiteral("\"photos\" must be a list of texts."));
        photos.append(QString::fromStdString(photo.get<std::string>()));
    }
    harlune::AppsManager& apps = appsOf(call);
    const qint64 app = appOf(apps);
    std::shared_ptr<harlune::Deliveries> deliveries = apps.deliveriesOf(app);
    if (!deliveries)
        throw platform::UserError(QStringLiteral("This business doesn’t take orders yet."));
    // The remote link is the owner's.
    auto saving = deliveries->addFromReceipt(harlune::ReceiptDraft::fromJson(given), std::move(photos),
                                             QStringLiteral("Owner"), QStringLiteral("owner"),
                                             QStringLiteral("manager"));
    const harlune::Deliveries::ReceiptSaved saved = co_await std::move(saving);
    Json answer{{"order", saved.id}};
    if (!saved.isNew)
        answer["again"] = true;
    co_return answer;
}

} // namespace photos_rows

void addPhotosMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.improvePhoto")] = photos_rows::improvePhoto;
    methods[QStringLiteral("business.setPicture")] = photos_rows::setPicture;
    methods[QStringLiteral("business.gallery")] = photos_rows::gallery;
    methods[QStringLiteral("business.galleryPhoto")] = photos_rows::galleryPhoto;
    methods[QStringLiteral("receipts.save")] = photos_rows::saveReceipt;
}

} // namespace cloud_standin
