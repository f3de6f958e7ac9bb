#pragma once

// The methods the stand-in answers on the remote engine link, over the engine it hosts. Each method-row
// file fills the one registry; the link itself (frames, snapshots, switches) stays in rpc_link.cpp.

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace cloud_standin {

// Files posted to ".../rpc/upload", each under a random reference, kept as a file in the store's
// folder until the stand-in ends.
class UploadStore {
public:
    // `dir` is created when missing.
    explicit UploadStore(QString dir);

    // Stores the bytes and returns their new reference. The name is kept only as the file's last
    // part (no folders), so an outside name never picks the place.
    QString put(const QString& name, const QByteArray& bytes);
    // The file of a reference, or none for an unknown one.
    std::optional<QString> path(const QString& ref) const;
    // The same, failing with a UserError ("That file isn’t available.") for an unknown reference.
    QString requirePath(const QString& ref) const;
    // The name it was posted under, or empty.
    QString name(const QString& ref) const;

private:
    struct Entry {
        QString path{};
        QString name{};
    };
    QString _dir;
    QHash<QString, Entry> _entries;
};

// One request being answered.
struct RpcCall {
    harlune::ui::AppModel& model; // the in-process model of the hosted engine
    Json a;                       // positional arguments as sent (an array)
    Json n;                       // named arguments as sent (empty object when absent)
    std::function<void(QString event, Json value)> event; // sends {"id","ev","v"}
    std::function<QCoro::Task<bool>(Json value)> ask;     // sends {"id","ask","v"}, waits for "ok"
    UploadStore& uploads;                                 // files posted to "/upload", by ref
};

// The value a method returns becomes "r"; return Json() (null) for "nothing".
using RpcMethod = std::function<QCoro::Task<Json>(RpcCall& call)>;
using RpcMethods = std::map<QString, RpcMethod>;

// A refusal with a machine word for the client: {"e": message, "code": code, "area": area?}. A plain
// platform::UserError answers {"e": its sentence}; any other exception a generic sentence.
class RpcError : public platform::UserError {
public:
    RpcError(QString message, QString code, std::optional<QString> area = std::nullopt)
        : platform::UserError(std::move(message))
        , _code(std::move(code))
        , _area(std::move(area)) {}

    const QString& code() const noexcept { return _code; }
    const std::optional<QString>& area() const noexcept { return _area; }

private:
    QString _code;
    std::optional<QString> _area;
};

void addEngineMethods(RpcMethods& methods); // no prefix
void addAppsMethods(RpcMethods& methods);   // "apps."
void addDataMethods(RpcMethods& methods);   // "db.", "auth.", "knowledge.", "mcp.", "callRooms.", "menu.",
                                            // "orders.", "team."
void addPrintMethods(RpcMethods& methods);  // "print."
void addTodayMethods(RpcMethods& methods);  // "business.today"
void addBusinessMethods(
    RpcMethods& methods); // "business.orders", "business.setOrderStatus", "business.answerOrder"
void addDeliveriesMethods(RpcMethods& methods); // "deliveries."
// The business hub's rows: the overview and set-up marks; the order history and receipt photos; offers,
// loyalty and the business menu; website members and their points.
void addHubMethods(RpcMethods& methods);     // "business.overview", "business.markSetup"
void addHistoryMethods(RpcMethods& methods); // "business.orderHistory", "receipts.photo"
void addOffersMethods(RpcMethods& methods);  // "business.offers", "business.saveOffer", ...
void addCustomersMethods(
    RpcMethods& methods); // "business.customers", "business.points", "business.adjustPoints"
// The menu's dish rows and "business.menu", the offers rows' menu reading completed with the dishes' facts.
void addMenuMethods(RpcMethods& methods); // "business.menu", "business.saveItem", "business.deleteItem",
                                          // "business.itemPhoto", "apps.app", "standin.seedMenu"
// The business's details, opening hours and ordering settings, read and saved panel by panel.
void addDetailsMethods(RpcMethods& methods); // "business.details", "business.hours", "business.ordering",
                                             // "business.saveDetails", "business.saveHours", ...

// The AI picture step, business pictures, the AI picture gallery and receipts read on a device.
void addPhotosMethods(RpcMethods& methods); // "business.improvePhoto", "business.setPicture",
                                            // "business.gallery", "business.galleryPhoto", "receipts.save"

// The public website switch; the hub's overview reads the flag from this settings row ("1" when on).
void addWebsiteMethods(RpcMethods& methods); // "business.setWebsite", "business.websiteEditor",
                                             // "business.saveWebsite"
// The set-up's engine app, made from the template of the business's kind.
void addSetupMethods(RpcMethods& methods); // "business.create"
// Deleting old records, the dining-room screen code and the calls about orders.
void addRecordsMethods(
    RpcMethods& methods); // "business.deletePreview", "business.delete", "business.screen", ...
// The QR designer: the engine's QR studio, its cards and stored design, and AI backgrounds.
void addQrMethods(RpcMethods& methods); // "business.qrStudio", "business.qrCards", "business.designQrArt",
                                        // "business.saveQrDesign"
// The business's feature switches over the features its ordering app offers.
void addFeatureMethods(RpcMethods& methods); // "business.features", "business.setFeature"
// The manager's reports of an app, and the fixture days "business.today" may answer instead.
void addFigureMethods(RpcMethods& methods); // "business.reports", "business.askReport",
                                            // "business.removeReport", "standin.todayDay"
// The business's recent calls, fifty a page, and one call's summary and transcript.
void addCallsMethods(RpcMethods& methods); // "calls.recent", "calls.detail"
inline const QString kWebsiteSettingKey = QStringLiteral("standin.hub.website");

// Argument readers. Positional indexes count from 0; a missing argument, a null or a value of another
// type fails with a UserError naming the argument ("Argument 2 must be text.", "\"id\" must be a whole
// number."). The opt* forms give none for a missing or null argument and fail only on a wrong type.
// Whole numbers accept integral doubles (3.0) as JavaScript and Dart clients may send them.

// The raw value; null when absent.
const Json& arg(const RpcCall& call, std::size_t index);
const Json& named(const RpcCall& call, const char* key);
// Present and not null.
bool hasArg(const RpcCall& call, std::size_t index);
bool hasNamed(const RpcCall& call, const char* key);

QString argString(const RpcCall& call, std::size_t index);
qint64 argInt(const RpcCall& call, std::size_t index);
bool argBool(const RpcCall& call, std::size_t index);
double argNumber(const RpcCall& call, std::size_t index);
const Json& argObject(const RpcCall& call, std::size_t index);
const Json& argArray(const RpcCall& call, std::size_t index);
std::optional<QString> optArgString(const RpcCall& call, std::size_t index);
std::optional<qint64> optArgInt(const RpcCall& call, std::size_t index);
std::optional<bool> optArgBool(const RpcCall& call, std::size_t index);

QString namedString(const RpcCall& call, const char* key);
qint64 namedInt(const RpcCall& call, const char* key);
bool namedBool(const RpcCall& call, const char* key);
double namedNumber(const RpcCall& call, const char* key);
const Json& namedObject(const RpcCall& call, const char* key);
const Json& namedArray(const RpcCall& call, const char* key);
std::optional<QString> optNamedString(const RpcCall& call, const char* key);
std::optional<qint64> optNamedInt(const RpcCall& call, const char* key);
std::optional<bool> optNamedBool(const RpcCall& call, const char* key);
std::optional<double> optNamedNumber(const RpcCall& call, const char* key);

} // namespace cloud_standin
