/*
 * Pages finished deliveries into a list model, one coroutine load at a time. Setting the api
 * starts the first load, and load() starts the later ones by running _load() under a guard.
 * _load() sends the cursor kept from the last good answer, reads the whole page, then either
 * appends it and moves the cursor or records an error. What the page shows is derived from
 * _loading, _error, _more and the row count, so changed() follows once these have settled.
 */
#include "brenvik_app/src/cloud/deliveries/older_deliveries_state.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/older_deliveries_words.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

#include <memory>
#include <vector>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcOlderDeliveries, "brenvik.deliveries")

namespace fields = platform::fields;

// An answer whose "orders" is not a list.
class HistoryUnreadable : public platform::UserError {
public:
    HistoryUnreadable()
        : UserError(QStringLiteral("The older deliveries could not be read.")) {}
};

} // namespace

OlderDeliveriesState::OlderDeliveriesState(QObject* parent)
    : QObject(parent)
    , _rows(this) {}

OlderDeliveriesState::~OlderDeliveriesState() = default;

// Only the first non-null api starts a load. One set later is just used by the next load, with the
// rows and the cursor kept.
void OlderDeliveriesState::setApi(DeliveriesApiHandle* api) {
    if (api == _api)
        return;
    _api = api;
    emit changed();
    // The page opens with its first load.
    if (_api && !_started) {
        _started = true;
        load();
    }
}

void OlderDeliveriesState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    _rows.setWording(wording);
    emit changed();
}

bool OlderDeliveriesState::skeletonShown() const {
    return _loading && _rows.rowCount() == 0;
}

bool OlderDeliveriesState::buttonShown() const {
    return !_loading && _more;
}

QString OlderDeliveriesState::buttonLabel() const {
    return older_deliveries_words::word(_error ? QStringLiteral("retry") : QStringLiteral("loadMore"),
                                        _wording);
}

bool OlderDeliveriesState::emptyShown() const {
    return _rows.rowCount() == 0 && !_loading && !_error;
}

QVariantMap OlderDeliveriesState::words() const {
    return older_deliveries_words::words(_wording);
}

void OlderDeliveriesState::load() {
    // Reached by an exception that leaves _load() outside its own try blocks. _loading has to be
    // cleared here, or every later load would return at once.
    platform::startGuarded(this, _load(), [this](const QString& message) {
        qCWarning(lcOlderDeliveries) << "Loading older deliveries failed:" << message;
        _loading = false;
        _error = message;
        emit changed();
    });
}

QCoro::Task<void> OlderDeliveriesState::_load() {
    if (_loading || !_api || !_api->api())
        co_return;
    // The api stays alive for the call even when the page that handed it over goes.
    const std::shared_ptr<DeliveriesApi> api = _api->api();
    // This object may be destroyed during the wait, so after it no member is touched until self
    // has been checked.
    QPointer<OlderDeliveriesState> self(this);
    const std::optional<Json> before = _next;
    _loading = true;
    emit changed();
    std::exception_ptr failure;
    Json answer;
    try {
        auto asking = api->history(before);
        answer = co_await std::move(asking);
    } catch (...) {
        // Held rather than handled here, so that the check of self comes first for a failure as
        // well.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Read into a local list first: if the third of five items throws, no row has been added and
    // the cursor has not moved, so a retry cannot show the first two twice.
    std::vector<Delivery> page;
    if (!failure) {
        try {
            const Json& orders = fields::member(answer, "orders");
            if (!orders.is_array() && !orders.is_null())
                throw HistoryUnreadable();
            for (const Json& item : asJsonList(orders))
                page.push_back(Delivery::fromJson(item));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        _error = errorText(failure);
    } else {
        _rows.append(std::move(page));
        const Json& next = fields::member(answer, "next");
        // A null "next" clears the cursor, and a load after that would ask without one.
        _next = next.is_null() ? std::nullopt : std::optional<Json>(next);
        // Only a JSON true keeps the button; the text "true" or a number ends the paging. A
        // failure leaves _more as it was, so the button is there for the retry.
        _more = fields::member(answer, "more") == Json(true);
        _error.reset();
    }
    _loading = false;
    emit changed();
}

} // namespace brenvik

#include "moc_older_deliveries_state.cpp"
