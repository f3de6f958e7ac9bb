/*
 * Answers the small questions about one site's deliveries from its AppData, and stores nothing
 * itself. Questions about a single order go through requireShape(), which throws when the site has
 * no delivery shape, while the business's position, capacity and driver rights come straight from
 * site settings and work without one. Settings are text that is parsed again on every call, so a
 * value that cannot be read turns into none or "off" instead of an error.
 */
#include "harlune_apps/deliveries/deliveries.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/delivery_log.h"
#include "harlune_core/data/db.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcDeliveries, "harlune.apps.deliveries")

namespace harlune {

namespace {

// A missing setting and an empty one look alike to the callers: neither equals "auto" or "yes",
// and neither parses as a number.
QString siteSetting(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    return value ? platform::toQString(*value) : QString();
}

} // namespace

Deliveries::Deliveries(AppData& data, std::optional<QString> filesDir,
                       std::shared_ptr<DeliveryServices> services)
    : _data(data)
    , _filesDir(std::move(filesDir))
    , _services(services ? std::move(services) : defaultDeliveryServices()) {}

bool Deliveries::isDelivery(const Json& order) const {
    return requireShape().isDelivery(order);
}

QString Deliveries::addressQuery(const Json& order) const {
    return requireShape().addressQuery(order);
}

std::optional<QDateTime> Deliveries::dueAt(const Json& order) const {
    return requireShape().dueAt(order, _data.now().toUTC());
}

std::optional<GeoPoint> Deliveries::base() const {
    bool latRead = false;
    bool lngRead = false;
    const double lat = siteSetting(_data.spec(), "lat").trimmed().toDouble(&latRead);
    const double lng = siteSetting(_data.spec(), "lng").trimmed().toDouble(&lngRead);
    if (!latRead || !lngRead || !GeoHit::isValidPoint(lat, lng))
        return std::nullopt;
    return GeoPoint{lat, lng};
}

std::optional<int> Deliveries::capacity() const {
    const std::optional<qint64> number =
        platform::fields::parseInteger(siteSetting(_data.spec(), "delivery_capacity"));
    // Checked before the cast below, which would change the value: 3000000000 fits qint64 but not
    // int, and gives none.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

bool Deliveries::autoAssign() const {
    return siteSetting(_data.spec(), "delivery_assignment") == QStringLiteral("auto");
}

bool Deliveries::assigning() const {
    const QString key = QStringLiteral("app.%1.deliveries.assigned").arg(_data.appId());
    return _data.db().getSetting(key) == QStringLiteral("1");
}

bool Deliveries::driversTakeOn() const {
    return siteSetting(_data.spec(), "drivers_take") == QStringLiteral("yes");
}

bool Deliveries::driversMayTake() const {
    return driversTakeOn() || !assigning();
}

std::optional<QString> Deliveries::receiptsDir() const {
    if (!_filesDir)
        return std::nullopt;
    return *_filesDir + QStringLiteral("/receipts");
}

const TableSpec* Deliveries::addressTable() const {
    const TableSpec* table = _data.spec().table("addresses");
    return table && table->fieldNamed("address") ? table : nullptr;
}

Json Deliveries::baseJson() const {
    const std::optional<GeoPoint> at = base();
    Json json = Json::object();
    // Without a usable position both keys are still present, as null.
    json["lat"] = at ? Json(at->lat) : Json();
    json["lng"] = at ? Json(at->lng) : Json();
    json["name"] = _data.spec().name;
    return json;
}

const QRegularExpression& Deliveries::_finished() {
    // The first group must be the whole text, the later stems may stand anywhere: "Cancelled by
    // customer" matches through "cancel", while "not delivered" does not match.
    static const QRegularExpression pattern(
        QStringLiteral("^(done|delivered|collected|finished|completed?|served)$|cancel|declin|refus|reject"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& Deliveries::_delivered() {
    // Each text matched here also matches _finished(), but "collected", "served" and the refusals
    // end an order without counting as delivered.
    static const QRegularExpression pattern(QStringLiteral("^(done|delivered|completed?|finished)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace harlune
