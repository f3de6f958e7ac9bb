/*
 * Keeps the blocked people page's phase and list, and opens that page from a tile. The first load
 * starts as soon as a client is there, whether it was set directly or comes from the session.
 * Loads may overlap, so each takes a generation number and only the newest may write its result. A
 * successful unblock loads the list again instead of editing it, while a failed one ends as a
 * message on the screen.
 */
#include "brenvik_app/src/safety/blocked_people.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/safety/content_safety.h"
#include "brenvik_app/src/safety/safety_words.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/json/json_fields.h"

#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace brenvik {

void BlockedPeoplePageState::setSession(QObject* session) {
    if (_session == session)
        return;
    _session = session;
    notifyListeners();
    // Either setter may be the one that first provides a client; the started flag keeps the other
    // from loading again.
    startFirstLoad();
}

void BlockedPeoplePageState::setApi(ControlApi* api) {
    _api = api;
    startFirstLoad();
}

// A client set directly wins over the session's. With no session, or an object that is not a
// CloudSession, the cast gives null and there is no client.
ControlApi* BlockedPeoplePageState::client() const {
    if (_api)
        return _api;
    auto* cloudSession = qobject_cast<CloudSession*>(_session.data());
    return cloudSession ? &cloudSession->api() : nullptr;
}

void BlockedPeoplePageState::startFirstLoad() {
    if (_started || !client())
        return;
    // Guards the first load only; retry goes past it.
    _started = true;
    platform::startGuarded(this, _load());
}

void BlockedPeoplePageState::retry() {
    platform::startGuarded(this, _load());
}

void BlockedPeoplePageState::unblock(const QString& id, QQuickItem* context) {
    platform::startGuarded(this, _unblockFrom(id, context));
}

// The id and the item are taken by value because the coroutine outlives the call. Both the page
// state and the item may be destroyed during the request, so both are checked before the message
// is shown.
QCoro::Task<void> BlockedPeoplePageState::_unblockFrom(QString id, QPointer<QQuickItem> context) {
    const QPointer<BlockedPeoplePageState> self(this);
    auto unblocking = _unblock(std::move(id));
    const QString message = co_await std::move(unblocking);
    if (self && context && !message.isEmpty())
        harlune::ui::showSnack(context, message);
}

QCoro::Task<void> BlockedPeoplePageState::_load() {
    ControlApi* api = client();
    if (!api)
        co_return;
    const QPointer<BlockedPeoplePageState> self(this);
    // If retry runs while load 1 waits, the counter becomes 2. Load 1 then finds 1 against 2 and
    // leaves without touching the phase or the list.
    const int generation = ++_generation;
    std::optional<QList<Json>> loaded;
    try {
        auto request = loadBlockedPeople(*api);
        loaded = co_await std::move(request);
    } catch (...) {
        // Any failure becomes "nothing loaded", which turns into the "failed" phase below; the
        // people from an earlier load stay in place.
        loaded.reset();
    }
    // The state's own existence is tested first, since reading the counter needs it.
    if (!self || generation != _generation)
        co_return;
    if (!loaded) {
        _phase = QStringLiteral("failed");
    } else {
        QVariantList people;
        for (const Json& person : *loaded)
            people.append(QVariantMap{
                {QStringLiteral("id"), platform::fields::textForm(person.value("id", Json()))},
                {QStringLiteral("label"), platform::fields::textForm(person.value("label", Json()))}});
        _people = std::move(people);
        _phase = _people.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    }
    notifyListeners();
}

QCoro::Task<QString> BlockedPeoplePageState::_unblock(QString id) {
    ControlApi* api = client();
    const QPointer<BlockedPeoplePageState> self(this);
    // Read before the wait, because wording is a member and the state may be gone afterwards.
    const QString fallback = safetyWord(QStringLiteral("couldNotUnblock"), wording);
    // Having no client is reported as a failure here, whereas a load without one just ends.
    if (!api)
        co_return fallback;
    QString failure;
    try {
        auto request = unblockPerson(*api, std::move(id));
        co_await std::move(request);
    } catch (const ApiException& error) {
        failure = error.message();
    } catch (...) {
        failure = fallback;
    }
    if (!self || !failure.isEmpty())
        co_return failure;
    // Starts the new load without waiting for it, so the caller gets its empty answer, meaning
    // success, before the list is refreshed.
    retry();
    co_return QString();
}

void BlockedPeopleTileModel::open(QQuickItem* context) {
    if (!context)
        return;
    // The page gets the tile's own session and wording, so it loads through the same client and
    // speaks in the same words.
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue(session)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Safety/BlockedPeoplePage.qml")), std::move(properties));
    platform::startGuarded(this, std::move(showing));
}

} // namespace brenvik

#include "moc_blocked_people.cpp"
