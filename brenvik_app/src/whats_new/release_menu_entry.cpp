/*
 * Keeps the state of one menu row: whose row it is, and whether its unread dot is on. Changes of
 * session, signed-in person or app all lead to follow(), which compares the row's key with the
 * last one it handled and starts a read only when they differ. The read remembers the key it asked
 * for and drops its answer if the row has moved on meanwhile. Nothing is read before
 * componentComplete() has run.
 */
#include "brenvik_app/src/whats_new/release_menu_entry.h"

#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/whats_new/release_feed.h"
#include "brenvik_app/src/whats_new/whats_new_texts.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcReleases, "brenvik.whats_new")

} // namespace

ReleaseMenuEntryState::ReleaseMenuEntryState(QObject* parent)
    : QObject(parent) {}

ReleaseMenuEntryState::~ReleaseMenuEntryState() {
    QObject::disconnect(_sessionConnection);
}

void ReleaseMenuEntryState::componentComplete() {
    _complete = true;
    follow();
}

QObject* ReleaseMenuEntryState::sessionObject() const {
    return _session.data();
}

void ReleaseMenuEntryState::setSessionObject(QObject* session) {
    // The cast gives null for an object of another type, which leaves the row without a session.
    setSession(qobject_cast<CloudSession*>(session));
}

void ReleaseMenuEntryState::setSession(CloudSession* session) {
    if (session == _session)
        return;
    QObject::disconnect(_sessionConnection);
    _session = session;
    // Signing in as someone else makes a new row.
    if (session)
        _sessionConnection = connect(session, &platform::Notifier::changed, this, [this] { follow(); });
    follow();
    emit changed();
}

void ReleaseMenuEntryState::setApp(const QString& app) {
    if (app == _app)
        return;
    _app = app;
    follow();
    emit changed();
}

void ReleaseMenuEntryState::setLocale(const QString& locale) {
    if (locale == _locale)
        return;
    _locale = locale;
    emit changed();
}

QString ReleaseMenuEntryState::personId() const {
    return _session && _session->me() ? _session->me()->account.id : QString();
}

// Signing out empties the key, so follow() sees it as a change like any other.
QString ReleaseMenuEntryState::key() const {
    return shown() ? personId() + u':' + _app : QString();
}

QString ReleaseMenuEntryState::label() const {
    return whatsNewWord(QStringLiteral("title"), _locale);
}

QString ReleaseMenuEntryState::dotTip() const {
    return whatsNewWord(QStringLiteral("new"), _locale);
}

// The session's signal can come without a new person, and the key filters those out. Going from
// "acct_owner:business" to "acct_owner:food" clears the dot and reads; going to an empty key only
// clears it.
void ReleaseMenuEntryState::follow() {
    const QString now = key();
    if (!_complete || now == _followedKey)
        return;
    // Stored before the signal, so a nested call with the same key returns at once.
    _followedKey = now;
    _unread = false;
    emit changed();
    if (!now.isEmpty())
        platform::startGuarded(this, _load());
}

void ReleaseMenuEntryState::pageClosed() {
    if (shown())
        platform::startGuarded(this, _load());
}

QCoro::Task<void> ReleaseMenuEntryState::_load() {
    if (!shown())
        co_return;
    // The row can be destroyed while the request runs; after the await, members may be touched
    // only once this pointer is found non-null.
    const QPointer<ReleaseMenuEntryState> self(this);
    const QString asked = key();
    Json answer;
    try {
        auto loading = loadReleases(_session->api(), _app);
        answer = co_await std::move(loading);
    } catch (const std::exception& error) {
        // The dot keeps what the last answer said.
        qCDebug(lcReleases) << "The release feed could not be read:" << error.what();
        co_return;
    }
    // An answer for another person or app is not this row's.
    if (!self || self->key() != asked)
        co_return;
    _unread = hasUnreadReleases(answer);
    emit changed();
}

} // namespace brenvik

#include "moc_release_menu_entry.cpp"
