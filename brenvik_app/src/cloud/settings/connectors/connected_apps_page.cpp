/*
 * Reads the account's connected apps and the workspace's two switches from the cloud, turns them
 * into card texts, and sends changes back. The first session starts a load; the public actions
 * start coroutines that mark the page as loading or saving, emit changed, await the cloud and then
 * store the result. Removing a connection or changing its access runs a load inside the save, so
 * _load must not refuse while _saving is set. The page can be destroyed during any await, so
 * members are touched afterwards only once the QPointer has been checked.
 */
#include "brenvik_app/src/cloud/settings/connectors/connected_apps_page.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/connectors/connector_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/connectors/connected_apps_words.h"
#include "brenvik_app/src/cloud/settings/connectors/connector_access_dialog.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/workspace.h"

#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcConnectedApps, "brenvik.settings.connectors")

QString connectionText(const Json& connection, const char* key) {
    // A missing or non-text value reads as empty, so such an audience counts as neither "business"
    // nor "food".
    const Json& value = platform::fields::member(connection, key);
    return value.is_string() ? platform::toQString(value.get<std::string>()) : QString();
}

// A text from outside inside a line of ours: its own direction, and bidi controls it carries end with it.
QString ownDirection(const QString& text) {
    return QChar(0x2068) + text + QChar(0x2069);
}

// Gives the access dialog an object in every case: a missing, null or array value becomes {}.
Json objectOr(const Json& connection, const char* key) {
    const Json& value = platform::fields::member(connection, key);
    return value.is_object() ? value : Json::object();
}

} // namespace

QString connectionPath(const std::optional<QString>& id) {
    QString path = QStringLiteral("/api/me/connectors");
    if (id)
        path += u'/' + pathSegment(*id);
    return path;
}

// Keeps the answer's order and skips entries that are not objects. An answer without a
// "connections" array gives an empty list, not an error, so the page then shows no cards.
std::vector<Json> connectionsOf(const Json& answer) {
    std::vector<Json> connections;
    const Json& list = platform::fields::member(answer, "connections");
    if (!list.is_array())
        return connections;
    const Json& ceiling = platform::fields::member(answer, "business_ceiling");
    for (const Json& item : list) {
        if (!item.is_object())
            continue;
        // A copy, because the answer is const and the ceiling is written into the connection
        // itself, where _changeAccess later reads it.
        Json connection = item;
        // The ceiling of a business connection is the answer's, never one the connection carries itself.
        if (connectionText(connection, "audience") == u"business") {
            if (ceiling.is_object())
                connection["ceiling"] = ceiling;
            else
                connection.erase("ceiling");
        }
        connections.push_back(std::move(connection));
    }
    return connections;
}

ConnectedAppsPageState::ConnectedAppsPageState(QObject* parent)
    : SessionView(parent) {}

QVariantMap ConnectedAppsPageState::words() const {
    return connectedAppsWords(wording());
}

std::optional<QString> ConnectedAppsPageState::workspaceId() const {
    const CloudSession* on = session();
    if (!on || !on->workspace())
        return std::nullopt;
    return on->workspace()->id;
}

bool ConnectedAppsPageState::mayChangeSwitches() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->isAdmin();
}

// Being an admin is not enough: the switches stay hidden until their values have been read, and
// hide again when a later read of them fails.
bool ConnectedAppsPageState::switchesShown() const {
    return mayChangeSwitches() && workspaceId() && _tenantLoaded;
}

// Joins the client's name, a separator, the product and the side. Any audience other than "food",
// even a missing one, is titled as business. With "faDigits" the whole line is converted, digits
// in the client's name included.
QString ConnectedAppsPageState::titleOf(const Json& connection) const {
    const QString language = persianWording(wording()) ? QStringLiteral("fa") : QStringLiteral("en");
    const QString product = language == u"fa" ? QStringLiteral("برنویک") : QStringLiteral("Brenvik");
    const QString side =
        connectionText(connection, "audience") == u"food"
            ? audienceWord(wording(), QStringLiteral("customer"), QStringLiteral("Food"))
            : audienceWord(wording(), QStringLiteral("business"), QStringLiteral("Business"));
    const QString separator = ConnectorWords::forLocale(wording()).listSeparator();
    const QString title = ownDirection(connectionText(connection, "client_name")) + u' ' + separator + u' ' +
                          product + u' ' + side;
    return wording() == u"faDigits" ? persianDigits(title) : title;
}

// Text that parses in neither ISO form becomes the word for "unknown". Otherwise the moment is
// moved to local time: "2026-05-01T03:00:00Z" read two hours east of UTC gives "2026-05-01
// 05:00:00" in a non-Persian wording. A Persian wording gets its date from AccountDates and the
// time without seconds.
QString ConnectedAppsPageState::_dateText(const Json& value) const {
    const QString text =
        value.is_string() ? platform::toQString(value.get<std::string>()) : platform::fields::textForm(value);
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        return connectedAppsWord(QStringLiteral("unknown"), wording());
    const QDateTime local = at.toLocalTime();
    if (!persianWording(wording()))
        return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return AccountDates::format(local, QStringLiteral("fa")) + u' ' +
           ConnectorWords::forLocale(wording()).listSeparator() + u' ' +
           local.toString(QStringLiteral("HH:mm"));
}

QString ConnectedAppsPageState::datesOf(const Json& connection) const {
    QString text = connectedAppsWord(QStringLiteral("dates"), wording());
    text.replace(QStringLiteral("{x}"), _dateText(platform::fields::member(connection, "created_at")));
    text.replace(QStringLiteral("{date}"), _dateText(platform::fields::member(connection, "last_used_at")));
    // Digits are converted after both dates are filled in, so the dates and times change along
    // with the sentence.
    return wording() == u"faDigits" ? persianDigits(text) : text;
}

// Needs a non-null failure, which callers check first. A refusal by the API is shown in its own
// words and not logged; anything else is logged and shown as the general "failed" text, so
// technical details stay out of the page.
QString ConnectedAppsPageState::_errorText(const std::exception_ptr& failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused.message();
    } catch (const std::exception& error) {
        qCWarning(lcConnectedApps) << "connected apps:" << error.what();
    } catch (...) {
        qCWarning(lcConnectedApps) << "connected apps: an unknown failure";
    }
    return connectedAppsWord(QStringLiteral("failed"), wording());
}

// Empty both before the first list has arrived and when the account has no connections.
QVariantList ConnectedAppsPageState::cards() const {
    QVariantList cards;
    if (!_connections)
        return cards;
    for (const Json& connection : *_connections)
        cards.append(QVariantMap{
            {QStringLiteral("id"), platform::fields::textForm(platform::fields::member(connection, "id"))},
            {QStringLiteral("title"), titleOf(connection)},
            {QStringLiteral("dates"), datesOf(connection)}});
    return cards;
}

// Only the first call loads; a session set again later does not start another load from here.
void ConnectedAppsPageState::sessionSet() {
    if (_started)
        return;
    _started = true;
    load();
}

void ConnectedAppsPageState::load() {
    platform::startGuarded(this, _load());
}

// Skipped during a save: a load started now would set _loading, and the save's own closing _load
// would return at once, perhaps leaving a list read before the change.
void ConnectedAppsPageState::refresh() {
    if (!_saving)
        load();
}

void ConnectedAppsPageState::allow(bool value, bool food) {
    platform::startGuarded(this, _allow(value, food));
}

void ConnectedAppsPageState::disconnect(const QString& id) {
    platform::startGuarded(this, _disconnect(id));
}

void ConnectedAppsPageState::changeAccess(const QString& id, QQuickItem* context) {
    if (!_connections)
        return;
    for (const Json& connection : *_connections) {
        // Compares the same text form that cards() hands out as "id", so an id that is not a
        // string in the JSON can still be found. An unknown id does nothing.
        if (platform::fields::textForm(platform::fields::member(connection, "id")) == id) {
            platform::startGuarded(this, _changeAccess(connection, context));
            return;
        }
    }
}

QCoro::Task<void> ConnectedAppsPageState::_load() {
    CloudSession* on = session();
    // One load at a time. A second call returns at once and does not wait for the first.
    if (_loading || !on)
        co_return;
    _loading = true;
    _error.reset();
    emit changed();
    const QPointer<ConnectedAppsPageState> self(this);
    // Without a workspace only the list is read, and the switches keep the state they had.
    const std::optional<QString> tenant = workspaceId();
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> reading = on->api().send(QByteArrayLiteral("GET"), connectionPath(std::nullopt));
        const Json answer = co_await std::move(reading);
        if (!self)
            co_return;
        // Shown before the switches are asked for, so a slow or failed second request does not
        // hold back the cards.
        _connections = connectionsOf(answer);
        _help = ConnectorHelp::fromJson(answer);
        emit changed();
        // The session may have gone while the list came.
        CloudSession* still = session();
        if (tenant && still) {
            // The switches have their own failure, kept apart from the list's: the cards just
            // loaded stay. It is only captured in the handler, because turning it into text needs
            // the page, which must first be known to live.
            std::exception_ptr tenantFailure;
            Json switches;
            try {
                QCoro::Task<Json> business = still->api().send(
                    QByteArrayLiteral("GET"), tenantPath(*tenant, QStringLiteral("/connectors")));
                switches = co_await std::move(business);
            } catch (...) {
                tenantFailure = std::current_exception();
            }
            if (!self)
                co_return;
            if (tenantFailure) {
                // Hides the switches and makes _allow refuse until a later load reads them.
                _tenantLoaded = false;
                _error = _errorText(tenantFailure);
            } else {
                const auto flag = [&switches](const char* key) {
                    return platform::fields::member(switches, key);
                };
                // The defaults differ. Business is on only when either key is literally true, so
                // {"business_allowed": false, "allowed": true} turns it on and {} leaves it off.
                // Food is off only when literally false, so {} leaves it on.
                _businessAllowed = flag("business_allowed") == Json(true) || flag("allowed") == Json(true);
                _foodAllowed = flag("food_allowed") != Json(false);
                _tenantLoaded = true;
            }
            emit changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // When the list request failed, the earlier connections are still in place, as they are
    // replaced only after an answer; the error appears beside them.
    if (failure)
        _error = _errorText(failure);
    _loading = false;
    emit changed();
}

QCoro::Task<void> ConnectedAppsPageState::_allow(bool value, bool food) {
    CloudSession* on = session();
    const std::optional<QString> tenant = workspaceId();
    // A switch can be changed only after its present value has been read, and never during a load
    // or another save.
    if (_saving || _loading || !_tenantLoaded || !on || !tenant)
        co_return;
    _saving = true;
    _error.reset();
    emit changed();
    const QPointer<ConnectedAppsPageState> self(this);
    std::exception_ptr failure;
    try {
        RequestOptions options;
        // Only the switch being changed is sent: allow(false, true) sends {"food_allowed": false}.
        options.body = Json{{food ? "food_allowed" : "business_allowed", value}};
        QCoro::Task<Json> saving = on->api().send(
            QByteArrayLiteral("PUT"), tenantPath(*tenant, QStringLiteral("/connectors")), options);
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The stored value moves only after the cloud has accepted it; on failure the old one stays
    // and the error is set.
    if (failure)
        _error = _errorText(failure);
    else if (food)
        _foodAllowed = value;
    else
        _businessAllowed = value;
    _saving = false;
    emit changed();
}

// The id is taken by value because the coroutine outlives the call that started it, and it is read
// again after the await.
QCoro::Task<void> ConnectedAppsPageState::_disconnect(QString id) {
    CloudSession* on = session();
    if (_saving || _loading || !on)
        co_return;
    _saving = true;
    _error.reset();
    emit changed();
    const QPointer<ConnectedAppsPageState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> removing = on->api().send(QByteArrayLiteral("DELETE"), connectionPath(id));
        co_await std::move(removing);
        if (!self)
            co_return;
        if (_connections) {
            // The card goes as soon as the cloud has removed the connection, so it stays gone even
            // if the reload below fails.
            _connections->erase(std::remove_if(_connections->begin(), _connections->end(),
                                               [&id](const Json& connection) {
                                                   return platform::fields::textForm(platform::fields::member(
                                                              connection, "id")) == id;
                                               }),
                                _connections->end());
        }
        emit changed();
        // _load catches its own failures and puts them in _error. The failure held here is then
        // null, and the reload's message is not overwritten below.
        QCoro::Task<void> reloading = _load();
        co_await std::move(reloading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _error = _errorText(failure);
    _saving = false;
    emit changed();
}

// Works on its own copy of the connection, since a load may replace the list while the dialog is
// open.
QCoro::Task<void> ConnectedAppsPageState::_changeAccess(Json connection, QPointer<QQuickItem> context) {
    if (!context)
        co_return;
    const QPointer<ConnectedAppsPageState> self(this);
    QCoro::Task<std::optional<Json>> asking = showConnectorAccessDialog(
        context, platform::fields::textForm(platform::fields::member(connection, "audience")),
        objectOr(connection, "scopes"), objectOr(connection, "ceiling"), wording());
    const std::optional<Json> scopes = co_await std::move(asking);
    // The session is read only after the dialog closes, since it or the page may have gone
    // meanwhile.
    CloudSession* on = self ? session() : nullptr;
    // The order matters: with the page gone, `on` is null and the test ends before _saving, a
    // member, is read. No scopes from the dialog means nothing is sent. Another save may have
    // begun while it was open, hence the check here.
    if (!scopes || !on || _saving)
        co_return;
    _saving = true;
    _error.reset();
    emit changed();
    std::exception_ptr failure;
    try {
        RequestOptions options;
        options.body = Json{{"scopes", *scopes}};
        const QString id = platform::fields::textForm(platform::fields::member(connection, "id"));
        QCoro::Task<Json> saving = on->api().send(QByteArrayLiteral("PUT"), connectionPath(id), options);
        co_await std::move(saving);
        if (!self)
            co_return;
        // Reads the list again so that the next dialog opens with the scopes the cloud now
        // reports, not those of the old copy.
        QCoro::Task<void> reloading = _load();
        co_await std::move(reloading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _error = _errorText(failure);
    _saving = false;
    emit changed();
}

} // namespace brenvik

#include "moc_connected_apps_page.cpp"
