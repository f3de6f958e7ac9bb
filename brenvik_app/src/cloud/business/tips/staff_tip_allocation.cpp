/*
 * Holds the form that shares one tip payment among workers and turns it into the JSON of a
 * request. Worker ids in text form tie its parts together: _figures has an entry for each worker
 * and so tells which ids are known, while _selected lists the ticked ones in the order they were
 * ticked. The setters store figures as typed, and request() is where they are read as numbers and
 * refused if they do not fit.
 */
#include "brenvik_app/src/cloud/business/tips/staff_tip_allocation.h"

#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/business/tips/tip_words.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// These two methods need a number for each ticked worker; with others the figures are neither
// shown nor read.
bool figureMethod(const QString& method) {
    return method == u"hours" || method == u"role";
}

} // namespace

// A text loses its JSON quotes, null becomes an empty text and other values are written as JSON,
// so the number 7 and the text "7" give the same id.
QString tipIdText(const Json& id) {
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    if (id.is_null())
        return QString();
    return QString::fromStdString(id.dump());
}

StaffTipAllocationState::StaffTipAllocationState(Json payment, Json workers, QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _payment(std::move(payment))
    , _workers(std::move(workers))
    , _wording(std::move(wording)) {
    // Reads the member, as the parameter has been moved from. Each worker starts with the figure
    // 1, ticked or not.
    for (const Json& worker : _workers)
        _figures.insert(tipIdText(platform::fields::member(worker, "id")), QStringLiteral("1"));
}

QString StaffTipAllocationState::title() const {
    // The amount to share is both parts together: 500 staff pence and 120 service pence give 620.
    const qint64 pence = tip_words::wholePence(platform::fields::member(_payment, "staff_pence")) +
                         tip_words::wholePence(platform::fields::member(_payment, "service_pence"));
    const QString amount =
        tip_words::pageMoney(_wording, Json(pence), platform::fields::member(_payment, "currency"));
    return tip_words::message(_wording, QStringLiteral("allocateInFull"), {{"amount", amount}});
}

QVariantList StaffTipAllocationState::workerRows() const {
    QVariantList rows;
    // The minutes label is also chosen for methods without figures, where figureShown keeps it
    // hidden.
    const QString label = tip_words::word(_wording, _method == u"role" ? QStringLiteral("roleWeight")
                                                                       : QStringLiteral("minutes"));
    for (const Json& worker : _workers) {
        const QString id = tipIdText(platform::fields::member(worker, "id"));
        const bool ticked = _selected.contains(id);
        const Json& name = platform::fields::member(worker, "name");
        rows.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), tipIdText(name)},
            {QStringLiteral("selected"), ticked},
            {QStringLiteral("figure"), _figures.value(id)},
            {QStringLiteral("figureShown"), ticked && figureMethod(_method)},
            {QStringLiteral("figureLabel"), label},
            {QStringLiteral("named"), _named && *_named == id},
            {QStringLiteral("namedShown"), ticked && _method == u"named"},
        });
    }
    return rows;
}

void StaffTipAllocationState::setMethod(const QString& method) {
    if (_method == method)
        return;
    _method = method;
    _error.clear();
    notifyListeners();
}

void StaffTipAllocationState::setShift(const QString& shift) {
    if (_shift == shift)
        return;
    // The error stays, unlike in the setters for method, workers and figures, because request()
    // does not check the shift or the reason.
    _shift = shift;
    notifyListeners();
}

void StaffTipAllocationState::setReason(const QString& reason) {
    if (_reason == reason)
        return;
    _reason = reason;
    notifyListeners();
}

QVariantMap StaffTipAllocationState::words() const {
    return tip_words::words(_wording);
}

void StaffTipAllocationState::setSelected(const QString& id, bool selected) {
    // Unknown ids and repeated ticks are ignored, so no id stands in _selected twice.
    if (_selected.contains(id) == selected || !_figures.contains(id))
        return;
    // Only the tick changes. The figure stays in _figures, so ticking the worker again brings back
    // what was typed.
    if (selected)
        _selected.append(id);
    else
        _selected.removeAll(id);
    _error.clear();
    notifyListeners();
}

void StaffTipAllocationState::setFigure(const QString& id, const QString& text) {
    // Without the first check, the insert below would make an unknown id count as a worker.
    if (!_figures.contains(id) || _figures.value(id) == text)
        return;
    _figures.insert(id, text);
    _error.clear();
    notifyListeners();
}

void StaffTipAllocationState::setNamed(const QString& id) {
    // While nobody is named this comparison is false for every id, so the first call always stores
    // its value.
    if (_named == id)
        return;
    _named = id;
    _error.clear();
    notifyListeners();
}

std::optional<Json> StaffTipAllocationState::request() {
    Json workers = Json::array();
    bool figuresRead = true;
    for (const QString& id : _selected) {
        // Both numbers are sent for each worker, and the one the method does not use stays 0: with
        // hours and "90", minutes is 90 and role_weight 0.
        qint64 minutes = 0;
        qint64 weight = 0;
        if (figureMethod(_method)) {
            const std::optional<qint64> figure = BusinessNumberInput::parseInt(_figures.value(id));
            // One unreadable or negative figure makes this false for good; 0 is accepted. The -1
            // stored for an unreadable figure is never sent, since the request is then refused.
            figuresRead = figuresRead && figure && *figure >= 0;
            (_method == u"hours" ? minutes : weight) = figure.value_or(-1);
        }
        workers.push_back(Json{{"id", id.toStdString()}, {"minutes", minutes}, {"role_weight", weight}});
    }
    QString refusal;
    if (!figuresRead)
        refusal = tip_words::word(_wording, QStringLiteral("invalidFigures"));
    else if (_method == u"named" && !_named)
        refusal = tip_words::word(_wording, QStringLiteral("noNamedWorker"));
    // With nobody ticked the request is refused as well, but the error is then empty unless a
    // named worker is also lacking.
    if (!refusal.isEmpty() || _selected.isEmpty()) {
        _error = refusal;
        notifyListeners();
        return std::nullopt;
    }
    // The payment id keeps the JSON type it came with, while worker ids go out as texts. Without a
    // named worker, "named" is null.
    return Json{{"payment_id", platform::fields::member(_payment, "id")},
                {"shift", _shift.toStdString()},
                {"rationale", _reason.toStdString()},
                {"method", _method.toStdString()},
                {"named", _named ? Json(_named->toStdString()) : Json()},
                {"workers", std::move(workers)}};
}

} // namespace brenvik

#include "moc_staff_tip_allocation.cpp"
