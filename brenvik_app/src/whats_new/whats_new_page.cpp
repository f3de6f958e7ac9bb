/*
 * Holds the state of the releases page: it reads the feed, turns the list into cards for the view
 * and reports the list as seen after a frame was drawn. A successful read stores the list and
 * marks a report as owed; the next drawn frame clears that mark and sends the report. A failed
 * read keeps the older list but withdraws the mark. After each await the code checks that the
 * object still exists and is not disposed before it changes any state.
 */
#include "brenvik_app/src/whats_new/whats_new_page.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/whats_new/release_feed.h"
#include "brenvik_app/src/whats_new/whats_new_texts.h"

#include "platform/async/start_guarded.h"

#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

// A field the page shows as text: a text as it is, anything else as its JSON.
QString shownText(const Json& release, const char* key) {
    // The release must be an object here; releaseCards() skips the others before calling.
    const auto field = release.find(key);
    if (field == release.end() || field->is_null())
        return {};
    // Texts are taken out directly because dump() would put them in quotes; a number such as 7
    // goes through dump() and shows as "7".
    if (field->is_string())
        return QString::fromStdString(field->get<std::string>());
    return QString::fromStdString(field->dump());
}

} // namespace

WhatsNewPageState::WhatsNewPageState(QObject* parent)
    : QObject(parent) {}

WhatsNewPageState::~WhatsNewPageState() {
    dispose();
}

void WhatsNewPageState::componentComplete() {
    if (_started || _disposed)
        return;
    // setSession() reads this flag: a session set earlier waits for this first load, a later one
    // starts the load itself.
    _started = true;
    load();
}

QObject* WhatsNewPageState::sessionObject() const {
    return _session.data();
}

void WhatsNewPageState::setSessionObject(QObject* session) {
    setSession(qobject_cast<CloudSession*>(session));
}

void WhatsNewPageState::setSession(CloudSession* session) {
    if (session == _session)
        return;
    _session = session;
    emit changed();
    // The page may be handed its session once it is built.
    if (_started && !_releases && !_loading)
        load();
}

void WhatsNewPageState::setApp(const QString& app) {
    if (app == _app)
        return;
    // Changing the app starts no read; the new name is used by the next request.
    _app = app;
    emit changed();
}

void WhatsNewPageState::setLocale(const QString& locale) {
    if (locale == _locale)
        return;
    _locale = locale;
    emit changed();
}

QVariantList WhatsNewPageState::releaseCards() const {
    QVariantList cards;
    if (!_releases)
        return cards;
    for (const Json& release : *_releases) {
        // Such an entry gets no card but stays in the stored list, so the seen report still has a
        // pair for it.
        if (!release.is_object())
            continue;
        QStringList notes;
        const auto listed = release.find("notes");
        if (listed != release.end() && listed->is_array()) {
            for (const Json& note : *listed)
                notes << QStringLiteral("• ") + (note.is_string()
                                                     ? QString::fromStdString(note.get<std::string>())
                                                     : QString::fromStdString(note.dump()));
        }
        cards.push_back(QVariantMap{{QStringLiteral("title"), shownText(release, "title")},
                                    {QStringLiteral("date"), shownText(release, "release_date")},
                                    {QStringLiteral("notes"), notes}});
    }
    return cards;
}

QString WhatsNewPageState::word(const QString& name) const {
    return whatsNewWord(name, _locale);
}

void WhatsNewPageState::load() {
    if (_loading || _disposed || !_session)
        return;
    platform::startGuarded(this, _load());
}

void WhatsNewPageState::frameDrawn() {
    if (_seenOwed && open())
        platform::startGuarded(this, _frameDrawn());
}

QCoro::Task<void> WhatsNewPageState::_frameDrawn() {
    // Checked again here because a caller may await this coroutine directly, without frameDrawn().
    if (!_seenOwed || !open() || !_releases)
        co_return;
    // Cleared before the await, so frames drawn while the report is under way do not send it
    // again.
    _seenOwed = false;
    // The list is passed by value, so a read that replaces _releases meanwhile does not affect
    // this report.
    auto reporting = reportSeen(*_releases);
    co_await std::move(reporting);
}

void WhatsNewPageState::dispose() {
    _disposed = true;
}

QCoro::Task<void> WhatsNewPageState::_load() {
    if (_loading || !_session)
        co_return;
    const QPointer<WhatsNewPageState> self(this);
    // Set before the await, so a second call returns while this read is running.
    _loading = true;
    // Stays empty both when the request throws and when the answer has no "releases" array, so the
    // two cases share one failure path.
    std::optional<Json> listed;
    try {
        auto loading = loadReleases(_session->api(), _app);
        const Json answer = co_await std::move(loading);
        const auto releases = answer.is_object() ? answer.find("releases") : answer.end();
        if (releases != answer.end() && releases->is_array())
            listed = *releases;
    } catch (const std::exception&) {
        listed.reset();
    }
    // The pointer has to be tested first, because open() reads a member of an object that may be
    // gone.
    if (!self || !open())
        co_return;
    _loading = false;
    if (!listed) {
        // The list read before stays, under the failure until a read succeeds: it is not shown, so
        // not reported seen either.
        _error = releasesLoadFailure();
        _seenOwed = false;
        emit changed();
        co_return;
    }
    _releases = std::move(listed);
    _error.reset();
    // Set before the signal, so a frame drawn in response already finds the report owed.
    _seenOwed = true;
    emit changed();
}

QCoro::Task<void> WhatsNewPageState::reportSeen(Json releases) {
    if (!_session)
        co_return;
    const QPointer<WhatsNewPageState> self(this);
    bool failed = false;
    try {
        auto reporting = markReleasesSeen(_session->api(), _app, std::move(releases));
        co_await std::move(reporting);
    } catch (const std::exception&) {
        failed = true;
    }
    // Success changes nothing on the page. After a failure the report is not sent again by later
    // frames; the next successful read makes a new one due.
    if (!self || !open() || !failed)
        co_return;
    _error = releasesSeenFailure();
    emit changed();
}

} // namespace brenvik

#include "moc_whats_new_page.cpp"
