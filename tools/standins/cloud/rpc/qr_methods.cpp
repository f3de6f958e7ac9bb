// The QR designer's rows of the remote link over the hosted engine: the studio, the cards with their scan
// check and the stored design are answered by the engine's own QR studio, as its app server answers the
// manager's studio page; the AI backgrounds are plain generated pictures kept in the app's files folder.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_apps/qr_cards/qr_studio_routes.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QUrl>

#include <utility>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace qr_rows {

namespace fields = platform::fields;

// What the stand-in offers for AI backgrounds: designs per run and the price of a run.
constexpr int kDesignsPerRun = 3;
constexpr int kRunPricePence = 250;
// Keys the table links of every stand-in business; the cards only need it to be the same each time.
constexpr char kTableSecret[] = "standin-qr-table-secret";

harlune::AppsManager& appsOf(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// The address the cards lead to and the pictures are named under.
QString originOf(qint64 app) {
    return QStringLiteral("https://app%1.standin.brenvik.test").arg(app);
}

QString variationsKey(qint64 app) {
    return QStringLiteral("standin.qr.variations.%1").arg(app);
}

// The app's studio for one call, answered as the app server answers its studio route.
QCoro::Task<harlune::QrStudioReply> studioCall(RpcCall& call, QString method, QString path, Json body) {
    const qint64 app = namedInt(call, "app");
    harlune::AppsManager& apps = appsOf(call);
    std::shared_ptr<harlune::AppData> data = apps.dataOf(app);
    if (!data)
        throw RpcError(QStringLiteral("No such website."), QStringLiteral("not_found"));
    const QString base = originOf(app);
    auto linking = harlune::tableLinks(*data, QString::fromLatin1(kTableSecret), base);
    harlune::QrLinkSet links = co_await std::move(linking);
    const harlune::AppSpec& spec = data->spec();
    const std::string* tableQr = spec.siteValue("table_qr");
    harlune::QrStudioContext context{.links = std::move(links),
                                     .data = *data,
                                     .filesDir = apps.filesDir(app),
                                     .siteLine = QUrl(base).host(),
                                     .on = tableQr && *tableQr == "yes",
                                     .tablesHere = harlune::TableQr::of(spec, true).has_value(),
                                     .forms = true};
    auto serving =
        harlune::serveQrStudio(std::move(context), std::move(method), std::move(path), std::move(body));
    co_return co_await std::move(serving);
}

// The studio's answer, or its refusal with the studio's own sentence.
Json answerOf(harlune::QrStudioReply reply) {
    if (reply.status == 200)
        return std::move(reply.body);
    const QString sentence = fields::textForm(fields::member(reply.body, "error"));
    throw RpcError(sentence.isEmpty() ? QStringLiteral("The QR studio refused that.") : sentence,
                   reply.status == 422 ? QStringLiteral("unscannable") : QStringLiteral("qr_refused"));
}

// The call's named arguments as the studio's request body.
Json bodyOf(const RpcCall& call) {
    Json body = call.n.is_object() ? call.n : Json::object();
    body.erase("app");
    return body;
}

QCoro::Task<Json> storedVariations(RpcCall& call, qint64 app) {
    auto reading = call.model.db().setting(variationsKey(app));
    const std::optional<QString> stored = co_await std::move(reading);
    if (!stored)
        co_return Json::array();
    const std::optional<Json> parsed = platform::parseJson(stored->toUtf8());
    co_return parsed && parsed->is_array() ? *parsed : Json::array();
}

QCoro::Task<Json> qrStudio(RpcCall& call) {
    const qint64 app = namedInt(call, "app");
    auto asking = studioCall(call, QStringLiteral("GET"), QString(), Json::object());
    Json answer = answerOf(co_await std::move(asking));
    answer["origin"] = platform::toStdString(originOf(app));
    answer["ai"] = Json{{"variations", kDesignsPerRun}, {"price_pence", kRunPricePence}};
    auto reading = storedVariations(call, app);
    answer["variations"] = co_await std::move(reading);
    co_return answer;
}

QCoro::Task<Json> qrCards(RpcCall& call) {
    auto asking = studioCall(call, QStringLiteral("POST"), QStringLiteral("/cards"), bodyOf(call));
    co_return answerOf(co_await std::move(asking));
}

QCoro::Task<Json> saveQrDesign(RpcCall& call) {
    auto asking = studioCall(call, QStringLiteral("PUT"), QStringLiteral("/design"), bodyOf(call));
    co_return answerOf(co_await std::move(asking));
}

// A soft two-colour picture for each design of a run, the same for the same wish, format and run: the
// colours come from a hash of them.
QImage backgroundPicture(const QByteArray& seed) {
    const QByteArray hash = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    const QColor top(static_cast<quint8>(hash[0]), static_cast<quint8>(hash[1]),
                     static_cast<quint8>(hash[2]));
    const QColor bottom(static_cast<quint8>(hash[3]), static_cast<quint8>(hash[4]),
                        static_cast<quint8>(hash[5]));
    QImage picture(120, 160, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const double t = double(y) / (picture.height() - 1);
        const QRgb row = qRgb(int(top.red() + (bottom.red() - top.red()) * t),
                              int(top.green() + (bottom.green() - top.green()) * t),
                              int(top.blue() + (bottom.blue() - top.blue()) * t));
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, row);
    }
    return picture;
}

QCoro::Task<Json> designQrArt(RpcCall& call) {
    const qint64 app = namedInt(call, "app");
    const QString wish = optNamedString(call, "wish").value_or(QString());
    const QString format = fields::textForm(named(call, "format"));
    harlune::AppsManager& apps = appsOf(call);
    if (!apps.dataOf(app))
        throw RpcError(QStringLiteral("No such website."), QStringLiteral("not_found"));
    if (wish.size() > 300)
        throw platform::UserError(QStringLiteral("Describe the background in 300 characters or fewer."));
    auto reading = storedVariations(call, app);
    Json variations = co_await std::move(reading);
    const QString folder = apps.filesDir(app);
    if (!QDir().mkpath(folder))
        throw platform::UserError(QStringLiteral("The backgrounds could not be kept."));
    const int run = int(variations.size()) / kDesignsPerRun;
    for (int n = 0; n < kDesignsPerRun; ++n) {
        const QByteArray seed =
            (wish + u'|' + format + u'|' + QString::number(run) + u'|' + QString::number(n)).toUtf8();
        const QString name =
            QStringLiteral("qrart") +
            QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(16)) +
            QStringLiteral(".png");
        if (!backgroundPicture(seed).save(QDir(folder).filePath(name), "PNG"))
            throw platform::UserError(QStringLiteral("The backgrounds could not be kept."));
        variations.push_back(Json{{"art", platform::toStdString(QStringLiteral("/files/") + name)}});
    }
    auto writing = call.model.db().setSetting(variationsKey(app), platform::dumpJsonQ(variations));
    co_await std::move(writing);
    co_return Json{{"variations", std::move(variations)}};
}

} // namespace qr_rows

void addQrMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.qrStudio")] = qr_rows::qrStudio;
    methods[QStringLiteral("business.qrCards")] = qr_rows::qrCards;
    methods[QStringLiteral("business.designQrArt")] = qr_rows::designQrArt;
    methods[QStringLiteral("business.saveQrDesign")] = qr_rows::saveQrDesign;
}

} // namespace cloud_standin
