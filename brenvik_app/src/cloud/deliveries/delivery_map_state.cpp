/*
 * Turns the page's inputs into marker rows and drawn lines, and decides where the camera goes.
 * setInputs() and setWording() both run redraw() before they signal, so listeners find rows and
 * lines already rebuilt. The camera travels both ways: move() limits it, stores it and emits
 * moveCamera, and the view reports back through cameraMoved(). setInputs() refits only when the
 * key of view size and focus points differs from the one stored at the last fit, so a refresh that
 * keeps both leaves the user's panning alone. Automatic refits run only between mapReady() and
 * mapRemoved().
 */
#include "brenvik_app/src/cloud/deliveries/delivery_map_state.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_map_rows.h"
#include "brenvik_app/src/cloud/deliveries/delivery_map_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json.h"

#include <QColor>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

constexpr QRgb kNavy = 0xFF10233A;
constexpr QRgb kAmber = 0xFFF2A93B;
constexpr QRgb kGreen = 0xFF2BB673;
constexpr QRgb kPaidInk = 0xFF1B5E20;
constexpr QRgb kUnpaidInk = 0xFFB71C1C;
constexpr QRgb kStaleGrey = 0xFF8FA1B5;

// Lets plain line and driver points go through the same validity check as Geo values.
Geo geoOf(LatLng point) {
    return {point.lat, point.lng, std::nullopt};
}

bool validPoint(LatLng point) {
    return geoOf(point).isValid();
}

std::optional<Geo> validDeliveryPoint(const Delivery& delivery) {
    if (delivery.geo && delivery.geo->isValid())
        return delivery.geo;
    return std::nullopt;
}

// The location check's member when it holds a usable point.
std::optional<Geo> checkPoint(const Json& check, const char* member) {
    if (!check.is_object() || !check.contains(member))
        return std::nullopt;
    std::optional<Geo> point = Geo::fromJson(check.at(member));
    if (point && point->isValid())
        return point;
    return std::nullopt;
}

// A string comes out without its JSON quotes and null as empty text; any other value is shown as
// its JSON, so the number 5 reads "5".
QString textForm(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    if (value.is_null())
        return {};
    return platform::dumpJsonQ(value);
}

// Needs at least one drop-off, since front() on an empty list is undefined; redrawPins() calls it
// only after checking that. The first entry is the one whose note is shown.
QString lastDeliveredNote(const Delivery& delivery) {
    const Json& first = delivery.dropoffs.front();
    if (first.is_object() && first.contains("note"))
        return textForm(first.at("note"));
    return {};
}

// "Sam Lee" gives "Sam"; a blank name gives an empty string.
QString firstWord(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.front();
}

// The id has to stay first, because DeliveryMapRows::setRows() recognises a marker by its first
// role. The names must also match the keys redrawPins() writes: data() looks values up by name,
// and a mismatch would yield an empty variant.
QList<QByteArray> pinRoles() {
    return {"deliveryId",  "lat",          "lng",           "color",       "label",
            "glyph",       "diameter",     "borderColor",   "borderWidth", "stateWord",
            "paymentWord", "paymentColor", "lastDelivered", "markerHeight"};
}

} // namespace

// The three models are made once, as children that go with this object. Their properties are
// CONSTANT, so later changes replace the rows inside a model and never the model itself.
DeliveryMapState::DeliveryMapState(QObject* parent)
    : QObject(parent)
    , _checks(new DeliveryMapRows({"key", "lat", "lng", "text", "tip", "fill"}, this))
    , _pins(new DeliveryMapRows(pinRoles(), this))
    , _drivers(new DeliveryMapRows({"driverId", "lat", "lng", "color", "shortName", "tip"}, this)) {}

DeliveryMapState::~DeliveryMapState() = default;

void DeliveryMapState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    redraw();
    Q_EMIT wordingChanged();
    // placingText depends on the wording too but is notified by inputsChanged, so without this
    // signal its binding would keep the old language.
    Q_EMIT inputsChanged();
}

bool DeliveryMapState::rightToLeft() const {
    return persianWording(_wording);
}

QVariantMap DeliveryMapState::words() const {
    QVariantMap words;
    for (const char* name : {"showAll", "zoomIn", "zoomOut", "cancel"})
        words.insert(QString::fromLatin1(name),
                     delivery_map_words::word(QString::fromLatin1(name), _wording));
    return words;
}

bool DeliveryMapState::hasBase() const {
    return _inputs.base && _inputs.base->isValid();
}

// 0 is also a real latitude, so hasBase() has to be asked before this value means anything.
double DeliveryMapState::baseLat() const {
    return hasBase() ? _inputs.base->lat : 0;
}

double DeliveryMapState::baseLng() const {
    return hasBase() ? _inputs.base->lng : 0;
}

QString DeliveryMapState::placingText() const {
    return _inputs.placing ? delivery_map_words::placingText(*_inputs.placing, _wording) : QString();
}

void DeliveryMapState::setInputs(DeliveryMapInputs inputs) {
    _inputs = std::move(inputs);
    // Must come before the signal: DeliveryMapLines repaints on inputsChanged and reads lines(),
    // and fitKey() below is taken from the new inputs.
    redraw();
    Q_EMIT inputsChanged();
    // While a delivery is being placed the map must not slide away under the user's finger. The
    // stored key stays as it was, so the first setInputs() after placing still notices a frame
    // that changed meanwhile.
    if (_ready && !placing() && fitKey() != _fitKey)
        refitSoon();
}

void DeliveryMapState::redraw() {
    QList<QVariantMap> checks;
    for (const MapPin& pin : _inputs.pins) {
        if (!pin.delivery.locationCheck)
            continue;
        const Json& check = *pin.delivery.locationCheck;
        const QString id = deliveryIdText(pin.delivery);
        const QString tip =
            check.is_object() && check.contains("message") ? textForm(check.at("message")) : QString();
        // One check can give two labels, one or none, as each member is tested by itself. The kind
        // is part of the key (compare-12-pin, compare-12-address) so that the two labels of one
        // delivery stay distinct rows.
        for (const char* kind : {"pin", "address"}) {
            const std::optional<Geo> point = checkPoint(check, kind);
            if (!point)
                continue;
            const bool customer = qstrcmp(kind, "pin") == 0;
            checks.append(
                {{QStringLiteral("key"), QStringLiteral("compare-%1-%2").arg(id, QLatin1String(kind))},
                 {QStringLiteral("lat"), point->lat},
                 {QStringLiteral("lng"), point->lng},
                 {QStringLiteral("text"),
                  delivery_map_words::word(
                      customer ? QStringLiteral("customerPin") : QStringLiteral("addressCentre"), _wording)},
                 {QStringLiteral("tip"), tip},
                 {QStringLiteral("fill"), QColor::fromRgba(customer ? kAmber : kGreen)}});
        }
    }
    _checks->setRows(std::move(checks));

    redrawPins();

    QList<QVariantMap> drivers;
    for (const MapDriver& driver : _inputs.drivers) {
        if (!validPoint(driver.position))
            continue;
        // The added wording begins with its own space: "Sam" becomes "Sam (a while ago)".
        const QString tip =
            driver.stale ? driver.name + delivery_map_words::word(QStringLiteral("aWhileAgo"), _wording)
                         : driver.name;
        drivers.append({{QStringLiteral("driverId"), driver.id},
                        {QStringLiteral("lat"), driver.position.lat},
                        {QStringLiteral("lng"), driver.position.lng},
                        {QStringLiteral("color"), QColor::fromRgba(driver.stale ? kStaleGrey : driver.color)},
                        {QStringLiteral("shortName"), firstWord(driver.name)},
                        {QStringLiteral("tip"), tip}});
    }
    _drivers->setRows(std::move(drivers));

    _lines.clear();
    for (const MapLine& line : _inputs.lines) {
        DrawnMapLine drawn{{}, line.color};
        // An unusable point is left out and its neighbours are joined directly. Three points with
        // one invalid still make a line; two with one invalid leave a single point, and the line
        // is dropped.
        std::copy_if(line.points.begin(), line.points.end(), std::back_inserter(drawn.points), validPoint);
        if (drawn.points.size() >= 2)
            _lines.push_back(std::move(drawn));
    }
}

// Separate from redraw() because setViewSize() needs just the pins rebuilt when the view crosses
// the tall limit.
void DeliveryMapState::redrawPins() {
    // Points into _inputs.pins, which stays unchanged for the length of this method, so reordering
    // the pins copies no delivery.
    std::vector<const MapPin*> shown;
    for (const MapPin& pin : _inputs.pins) {
        if (validDeliveryPoint(pin.delivery))
            shown.push_back(&pin);
    }
    const auto selected = [&](const MapPin* pin) {
        return _inputs.selectedId && deliveryIdText(pin->delivery) == *_inputs.selectedId;
    };
    // The selected pin is drawn last, on top of the others.
    std::stable_partition(shown.begin(), shown.end(), [&](const MapPin* pin) { return !selected(pin); });

    QList<QVariantMap> rows;
    rows.reserve(static_cast<qsizetype>(shown.size()));
    for (const MapPin* pin : shown) {
        const Delivery& delivery = pin->delivery;
        const bool done = deliveryIsDelivered(delivery);
        const bool arrived = deliveryArrived(delivery);
        const bool isSelected = selected(pin);
        // Delivered wins over arrived, and arrived over the pin's own colour; the glyph below
        // follows the same order.
        const QRgb colour = done ? kGreen : arrived ? kAmber : pin->color;
        // Stays empty only when the pin has a label with text in it. The label entry of the row
        // relies on that when it dereferences pin->label.
        QString glyph;
        if (done)
            glyph = QStringLiteral("check");
        else if (arrived)
            glyph = QStringLiteral("place");
        else if (!pin->label || pin->label->isEmpty())
            glyph = QStringLiteral("takeout_dining");
        // The box needs both a tall view and an earlier drop-off. It also raises markerHeight from
        // 90 to 132, so the two must be decided together.
        const bool boxed = tall() && !delivery.dropoffs.empty();
        const QString last = boxed ? delivery_map_words::word(QStringLiteral("lastDelivered"), _wording) +
                                         u'\n' + lastDeliveredNote(delivery)
                                   : QString();
        rows.append({
            {QStringLiteral("deliveryId"), deliveryIdText(delivery)},
            {QStringLiteral("lat"), delivery.geo->lat},
            {QStringLiteral("lng"), delivery.geo->lng},
            {QStringLiteral("color"), QColor::fromRgba(colour)},
            {QStringLiteral("label"), glyph.isEmpty() ? localDigits(_wording, *pin->label) : QString()},
            {QStringLiteral("glyph"), glyph},
            {QStringLiteral("diameter"), isSelected ? 38 : 32},
            {QStringLiteral("borderColor"), QColor::fromRgba(isSelected ? kNavy : 0xFFFFFFFF)},
            {QStringLiteral("borderWidth"), isSelected ? 3 : 2},
            {QStringLiteral("stateWord"),
             done || arrived ? deliveryStatusWord(delivery, _wording) : QString()},
            {QStringLiteral("paymentWord"),
             pin->showPayment ? delivery_map_words::paymentWord(delivery.paymentState, _wording) : QString()},
            {QStringLiteral("paymentColor"),
             QColor::fromRgba(delivery_map_words::paymentSettledWord(delivery.paymentState) ? kPaidInk
                                                                                            : kUnpaidInk)},
            {QStringLiteral("lastDelivered"), last},
            {QStringLiteral("markerHeight"), boxed ? 132 : 90},
        });
    }
    _pins->setRows(std::move(rows));
}

// Stale drivers are left out, so an old position does not stretch the usual frame; allPoints()
// adds them back.
std::vector<Geo> DeliveryMapState::defaultFramePoints() const {
    std::vector<Geo> drivers;
    for (const MapDriver& driver : _inputs.drivers) {
        if (!driver.stale)
            drivers.push_back(geoOf(driver.position));
    }
    std::vector<Geo> deliveries;
    for (const MapPin& pin : _inputs.pins) {
        if (pin.delivery.geo)
            deliveries.push_back(*pin.delivery.geo);
    }
    return deliveryMapFitPoints(drivers, _inputs.base, deliveries);
}

std::vector<Geo> DeliveryMapState::focusPoints() const {
    std::vector<Geo> points;
    std::copy_if(_inputs.focus.begin(), _inputs.focus.end(), std::back_inserter(points),
                 [](const Geo& point) { return point.isValid(); });
    // With no usable focus point the default frame takes over, so this is empty only when that one
    // is empty too.
    return points.empty() ? defaultFramePoints() : points;
}

std::vector<Geo> DeliveryMapState::allPoints() const {
    std::vector<Geo> points = defaultFramePoints();
    for (const MapPin& pin : _inputs.pins) {
        if (!pin.delivery.locationCheck)
            continue;
        for (const char* kind : {"pin", "address"}) {
            if (std::optional<Geo> point = checkPoint(*pin.delivery.locationCheck, kind))
                points.push_back(*point);
        }
    }
    for (const MapDriver& driver : _inputs.drivers) {
        if (validPoint(driver.position))
            points.push_back(geoOf(driver.position));
    }
    // Reads the drawn lines, not the inputs: redraw() has already removed their invalid points and
    // the lines too short to draw.
    for (const DrawnMapLine& line : _lines) {
        for (const LatLng& point : line.points)
            points.push_back(geoOf(point));
    }
    return points;
}

MapCamera DeliveryMapState::startCamera() const {
    const std::vector<Geo> points = focusPoints();
    if (points.empty())
        return kMapStartCamera;
    return mapFitCamera(points, _size);
}

std::optional<MapCamera> DeliveryMapState::fitNow(bool all) {
    const std::vector<Geo> points = all ? allPoints() : focusPoints();
    // Stores the focus key even for "Show all", so the next setInputs() with the same focus and
    // size does not undo what the user asked for. It is stored before the empty check as well, so
    // a frame without points is not tried again on every refresh.
    _fitKey = fitKey();
    if (points.empty())
        return std::nullopt;
    const MapCamera camera = mapFitCamera(points, _size);
    move(camera);
    return camera;
}

void DeliveryMapState::refitSoon() {
    if (_refitPending)
        return;
    _refitPending = true;
    // A zero timer runs once control is back in the event loop, so several changes in one go end
    // in a single fit with the last inputs and size. Passing this as context drops the call if the
    // state is destroyed first.
    QTimer::singleShot(0, this, [this] {
        _refitPending = false;
        // The view may have gone meanwhile.
        if (_ready)
            fitNow(false);
    });
}

void DeliveryMapState::move(MapCamera camera) {
    // Stored before the signal, since a directly connected view may report back through
    // cameraMoved() while the signal is still running.
    _camera = mapClampedCamera(camera);
    Q_EMIT moveCamera(_camera.lat, _camera.lng, _camera.zoom);
}

void DeliveryMapState::mapReady() {
    if (_ready)
        return;
    // The camera is placed before readiness is announced, so listeners of readyChanged find it in
    // position. Size and input changes made before this point caused no refit; startCamera() takes
    // them all in now.
    move(startCamera());
    _ready = true;
    // Marks the starting frame as fitted; otherwise the next setInputs() with the same points
    // would fit again.
    _fitKey = fitKey();
    Q_EMIT readyChanged();
}

void DeliveryMapState::mapRemoved() {
    if (!_ready)
        return;
    _ready = false;
    Q_EMIT readyChanged();
}

void DeliveryMapState::setViewSize(double width, double height) {
    const QSizeF size(std::max(0.0, width), std::max(0.0, height));
    if (size == _size)
        return;
    // tall() reads _size, so the old answer has to be taken before the size is replaced. Going
    // from 290 to 310 high rebuilds the pins; going from 310 to 400 does not.
    const bool wasTall = tall();
    _size = size;
    if (wasTall != tall())
        redrawPins();
    Q_EMIT sizeChanged();
    if (_ready)
        refitSoon();
}

void DeliveryMapState::cameraMoved(double lat, double lng, double zoom) {
    const MapCamera reported{lat, lng, zoom};
    const MapCamera kept = mapClampedCamera(reported);
    // An accepted camera is stored without a signal, which ends the exchange with the view. One
    // beyond the limits is sent back corrected, and the view's report of that corrected camera
    // then takes the first branch.
    if (kept == reported)
        _camera = reported;
    else
        move(kept);
}

void DeliveryMapState::showAll() {
    fitNow(true);
}

// Steps from the last known camera and keeps its centre. At a zoom limit the zoom stays put,
// though moveCamera is still emitted.
void DeliveryMapState::zoomBy(double step) {
    move({_camera.lat, _camera.lng, std::clamp(_camera.zoom + step, kMapMinZoom, kMapMaxZoom)});
}

void DeliveryMapState::zoomIn() {
    zoomBy(1);
}

void DeliveryMapState::zoomOut() {
    zoomBy(-1);
}

// The pointer leads into _inputs.pins and holds only until the next setInputs(). If two pins share
// an id, the first is found.
const MapPin* DeliveryMapState::pinOf(const QString& deliveryId) const {
    for (const MapPin& pin : _inputs.pins) {
        if (deliveryIdText(pin.delivery) == deliveryId)
            return &pin;
    }
    return nullptr;
}

void DeliveryMapState::pickPin(const QString& deliveryId) {
    // An id that is no longer among the inputs, such as a tap on a marker just replaced, is
    // ignored.
    if (pinOf(deliveryId))
        Q_EMIT pinPicked(deliveryId);
}

void DeliveryMapState::longPressPin(const QString& deliveryId) {
    const MapPin* pin = pinOf(deliveryId);
    if (pin && !deliveryIsClosed(pin->delivery))
        Q_EMIT pinLongPressed(deliveryId);
}

void DeliveryMapState::tapMap(double lat, double lng) {
    // Taps on the bare map count only while placing. The state does not end placing itself: it
    // lasts until the page sends inputs without a delivery to place, and the same holds for
    // cancelPlace().
    if (_inputs.placing)
        Q_EMIT placed(deliveryIdText(*_inputs.placing), lat, lng);
}

void DeliveryMapState::cancelPlace() {
    Q_EMIT placeCancelled();
}

} // namespace brenvik

#include "moc_delivery_map_state.cpp"
