/*
 * Runs one voice talk at a time for the page and turns its state into the map that the view reads.
 * `_begin` leads in through microphone, room request, joining and publishing; `_end` leads out,
 * whether the person, a change of business or a lost room asks for it. Both wait on slow work, so
 * after a wait they check the page, `_run` or the flags of the shared `TalkMedia` before touching
 * anything. Room events arrive through the handlers set in `listenTo`, which drop those of a talk
 * that is no longer the page's.
 */
#include "brenvik_app/src/cloud/pages/talk/cloud_talk_page.h"

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/pages/talk/talk_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/media/media_room.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <functional>
#include <stdexcept>
#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcTalk, "brenvik.cloud.talk")

namespace words = talk_texts;

// While a talk starts or runs, `_status` holds one of these two; idle is the empty optional.
// `statusText` compares with the literal "live", so a new spelling here must be made there too.
const QString kConnecting = QStringLiteral("connecting");
const QString kLive = QStringLiteral("live");
const QString kAgentStateAttribute = QStringLiteral("lk.agent.state");

// The system's timers for pages not given any: they outlive every page.
platform::ClockTimers& systemTimers() {
    // Made once, at the first call, so the application object must exist by then: before that
    // `instance()` is null, and the null would stay for good.
    static auto* timers = new platform::ClockTimers(platform::systemClock(), QCoreApplication::instance());
    return *timers;
}

// Decided by exclusion: a state not named here, such as "listening", counts as listening. An empty
// state means that the agent has not reported yet, so it does not.
bool isListening(const QString& agentState) {
    return !agentState.isEmpty() && agentState != u"initializing" && agentState != u"thinking" &&
           agentState != u"speaking";
}

} // namespace

// Held by the page and by the coroutines working on the talk. The flags carry news across their
// waits: one coroutine or handler sets a flag, another reads it when it resumes.
struct TalkMedia {
    // Members are destroyed in reverse order: listener, room, microphone. The room is therefore
    // gone before the track that it was given by reference.
    std::unique_ptr<platform::MicrophoneTrack> microphone;
    std::unique_ptr<platform::MediaRoom> room;
    std::unique_ptr<platform::MediaRoomListener> listener;
    // The microphone track went to the room: it ends with the room.
    bool published = false;
    // The microphone as last switched with success.
    bool microphoneOn = false;
    // Taken off the page and closed (or closing); nothing more is asked of it.
    bool ended = false;
    // The room went away before the talk was live: the start fails.
    bool dropped = false;
};

namespace {

// Closes what a talk held, listener first; a failure of one step does not keep the next from running. The
// objects stay allocated until the last holder lets go, so work still under way on them ends safely.
QCoro::Task<void> closeMedia(std::shared_ptr<TalkMedia> media) {
    if (!media || media->ended)
        co_return;
    // Set before the first wait, so a second closing returns at once and a start still waiting in
    // `_begin` sees it when it resumes.
    media->ended = true;
    if (media->listener) {
        try {
            auto disposing = media->listener->dispose();
            co_await std::move(disposing);
        } catch (...) {
            qCWarning(lcTalk) << "closing the talk's listener failed:"
                              << platform::failureMessage(std::current_exception());
        }
    }
    if (media->room) {
        try {
            auto leaving = media->room->disconnect();
            co_await std::move(leaving);
        } catch (...) {
            qCWarning(lcTalk) << "leaving the talk's room failed:"
                              << platform::failureMessage(std::current_exception());
        }
        media->room->dispose();
    }
}

// A track that never reached the room is the page's to stop.
QCoro::Task<void> stopUnpublished(std::shared_ptr<TalkMedia> media) {
    // `published` is set only after `publishMicrophone` has finished, so a track whose publishing
    // threw is still stopped here.
    if (!media->microphone || media->published)
        co_return;
    try {
        auto stopping = media->microphone->stop();
        co_await std::move(stopping);
    } catch (...) {
        qCWarning(lcTalk) << "stopping the microphone failed:"
                          << platform::failureMessage(std::current_exception());
    }
}

QCoro::Task<void> switchMicrophone(std::shared_ptr<TalkMedia> media, bool on) {
    if (!media || media->ended || !media->room)
        co_return;
    try {
        auto switching = media->room->setMicrophoneEnabled(on);
        co_await std::move(switching);
        // Reached only when the switch did not throw. After a failure the old value stays, which
        // is how `onAgentAttributes` knows to try again.
        media->microphoneOn = on;
    } catch (...) {
        qCWarning(lcTalk) << "switching the microphone failed:"
                          << platform::failureMessage(std::current_exception());
    }
}

// Whatever the agent answers, or when it does not within the time-out, `then` runs.
QCoro::Task<void> askToStop(std::shared_ptr<TalkMedia> media, QString agent, std::function<void()> then) {
    try {
        // The room is used without a check here; `interrupt` makes sure of it before it calls.
        auto asking = media->room->performRpc(agent, QStringLiteral("hl.interrupt"), QString(),
                                              CloudTalkPageState::kInterruptTimeout);
        co_await std::move(asking);
    } catch (...) {
        // An agent that is gone or slow changes nothing: the person simply talks on.
    }
    // This can be the second run of `then`, since the page's timer may have come first. The
    // callback has to cope with that itself.
    then();
}

// The sentence shown for a failed start, with nothing of the room's token even when a client message
// carried it.
QString startFailureText(const QString& wording, const std::exception_ptr& failure, const QString& token) {
    // An `ApiException` brings its own sentence, shown as it is. Any other failure becomes the
    // value in the "startFailed" sentence, so "timeout" reads "Couldn’t start the conversation:
    // timeout".
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        text = error.message();
    } catch (...) {
        text = words::fill(wording, QStringLiteral("startFailed"), platform::failureMessage(failure));
    }
    // The token is empty when the start failed before the room was answered. The check matters
    // because `QString::replace` with an empty search text would put the mark between all the
    // characters.
    if (!token.isEmpty())
        text.replace(token, QStringLiteral("…"));
    return text;
}

} // namespace

CloudTalkPageState::CloudTalkPageState(QObject* parent)
    : SessionView(parent) {
    // The map depends on the wording and on the admin flag of the session, so it is computed again
    // when the base reports a change.
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
    rebuild();
}

CloudTalkPageState::~CloudTalkPageState() {
    // While this destructor runs, the `QPointer`s held by waiting coroutines are still set. The
    // raised count tells a start that resumes now that its talk is over.
    ++_run;
    // No owner is passed, and `closeMedia` gets only the media, so the closing does not depend on
    // the page.
    if (_media)
        platform::startGuarded(nullptr, closeMedia(std::exchange(_media, nullptr)));
}

void CloudTalkPageState::setEmbedded(bool embedded) {
    if (embedded == _embedded)
        return;
    _embedded = embedded;
    emit embeddedChanged();
    rebuild();
    // Needed when the first frame and the business were there before the flag. In the other orders
    // `firstFrameShown` or `sessionMoved` brings the start.
    startWhenEmbedded();
}

void CloudTalkPageState::setHost(QQuickItem* host) {
    if (host == _host)
        return;
    // Without this, a frame in the former host's window would still count as the first frame of
    // the new one.
    disconnect(_windowWatch);
    disconnect(_frameWatch);
    _host = host;
    emit hostChanged();
    if (!host)
        return;
    // Runs again for each new window and drops the watch on the one before. The connection is
    // queued because Qt Quick may emit `frameSwapped` on its render thread, while the page's
    // fields belong to the page's own thread.
    const auto watchFrames = [this](QQuickWindow* window) {
        disconnect(_frameWatch);
        if (window && !_framed)
            _frameWatch = connect(
                window, &QQuickWindow::frameSwapped, this, [this] { firstFrameShown(); },
                Qt::QueuedConnection);
    };
    _windowWatch = connect(host, &QQuickItem::windowChanged, this, watchFrames);
    // `windowChanged` tells only of later changes, so a window that the item already has is taken
    // up here.
    watchFrames(host->window());
}

void CloudTalkPageState::useMediaClient(std::shared_ptr<platform::MediaClient> client) {
    // A talk under way keeps the client that it copied in `_begin`; the new one serves the next
    // talk.
    _client = std::move(client);
}

void CloudTalkPageState::useTimers(platform::ClockTimers* timers) {
    _timers = timers;
}

platform::ClockTimers& CloudTalkPageState::timers() {
    // `_timers` is a `QPointer`, so timers deleted by their owner also lead back to the system's.
    return _timers ? *_timers : systemTimers();
}

std::shared_ptr<platform::MediaClient> CloudTalkPageState::mediaClient() {
    if (!_client)
        _client = platform::makeMediaClient();
    return _client;
}

// False without a session or workspace, so a page with no mode chosen counts as "owner" until both
// are there.
bool CloudTalkPageState::isAdmin() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->isAdmin();
}

// The order decides: embedding beats a chosen mode, and a chosen mode beats the default. An admin
// who chose "caller" gets "caller", but "owner" once the page is embedded.
QString CloudTalkPageState::mode() const {
    if (_embedded)
        return QStringLiteral("owner");
    if (_mode)
        return *_mode;
    return isAdmin() ? QStringLiteral("team") : QStringLiteral("owner");
}

void CloudTalkPageState::sessionSet() {
    sessionMoved();
}

void CloudTalkPageState::sessionMoved() {
    const CloudSession* on = session();
    // No session or no workspace gives an empty id, so signing out counts as a change of business
    // too.
    const QString now = on && on->workspace() ? on->workspace()->id : QString();
    if (now != _tenant) {
        // Another business: its own mode choices, and no talk of the one before goes on in it.
        const bool other = !_tenant.isEmpty();
        // Going from no business to "a" only stores the id; going from "a" to "b" also ends a talk
        // that is running or starting.
        _tenant = now;
        _mode.reset();
        if (other && (_media || _status))
            platform::startGuarded(this, _end(true));
        rebuild();
    }
    startWhenEmbedded();
}

void CloudTalkPageState::firstFrameShown() {
    // `frameSwapped` comes with every frame and one is enough. `_framed` then stays true, so later
    // windows are not watched.
    disconnect(_frameWatch);
    _framed = true;
    startWhenEmbedded();
}

// Once, after the first frame, as soon as there is a business to talk in.
void CloudTalkPageState::startWhenEmbedded() {
    if (!_embedded || !_framed || _autoStarted || _status || _media || _tenant.isEmpty())
        return;
    // Set before the start and not cleared again: an automatic talk that fails or is ended does
    // not restart by itself, but waits for a press.
    _autoStarted = true;
    platform::startGuarded(this, _begin());
}

void CloudTalkPageState::press() {
    if (_status == kLive)
        platform::startGuarded(this, _end(true));
    else if (!_status)
        platform::startGuarded(this, _begin());
}

void CloudTalkPageState::end() {
    // Unlike `press`, this also works while connecting: `_end` raises `_run`, and the waiting
    // `_begin` gives up at its next check.
    platform::startGuarded(this, _end(true));
}

void CloudTalkPageState::mute() {
    _muted = !_muted;
    if (_media && _media->room && _media->room->localParticipant())
        platform::startGuarded(this, switchMicrophone(_media, !_muted));
    rebuild();
}

// Asks the agent to stop speaking, then switches the microphone on. The agent's id is known only
// after its first state event, so before that nothing happens.
void CloudTalkPageState::interrupt() {
    if (!_media || !_media->room || !_agentId)
        return;
    // Shared by the two ways the wait can finish, the agent's answer and the page's timer.
    // `settled` lets only the first of them act.
    struct Wait {
        bool settled = false;
        QPointer<platform::ClockTimers> timers;
        platform::ClockTimers::Id timer = 0;
    };
    const auto wait = std::make_shared<Wait>();
    const QPointer<CloudTalkPageState> self(this);
    const std::shared_ptr<TalkMedia> media = _media;
    const std::function<void()> then = [self, media, wait] {
        if (wait->settled)
            return;
        wait->settled = true;
        if (wait->timers)
            wait->timers->cancel(wait->timer);
        // The microphone stays as it is when the page is gone, another talk has taken over or the
        // person has muted meanwhile.
        if (!self || self->_media != media || self->_muted)
            return;
        platform::startGuarded(self.data(), switchMicrophone(media, true));
    };
    // The wait is measured on the page's clock; the client's own time-out may come later.
    wait->timers = &timers();
    // If the agent answers after 2 seconds, `then` runs and cancels this timer. If it stays
    // silent, the timer runs `then` after 15 seconds, and the late end of the request finds
    // `settled` set.
    wait->timer = timers().start(kInterruptTimeout, then);
    platform::startGuarded(this, askToStop(media, *_agentId, then));
}

void CloudTalkPageState::chooseMode(const QString& choice) {
    // "owner" cannot be chosen: it comes only from `mode`. Choices by others than admins or on an
    // embedded page are ignored without a message.
    if ((choice != u"team" && choice != u"caller") || !isAdmin() || _embedded || choice == mode())
        return;
    // The mode goes out with the room request, so a talk already begun cannot take on a new one
    // and is ended instead.
    if (_media || _status)
        platform::startGuarded(this, _end(true));
    _mode = choice;
    rebuild();
}

void CloudTalkPageState::chooseRole(const QString& choice) {
    if (!words::roles().contains(choice) || choice == _role)
        return;
    if (_media || _status)
        platform::startGuarded(this, _end(true));
    _role = choice;
    rebuild();
}

void CloudTalkPageState::editCallingFrom(const QString& text) {
    if (text == _callingFrom)
        return;
    // The number is not part of the view map, so `fieldsChanged` is enough. It is read when the
    // next talk begins.
    _callingFrom = text;
    emit fieldsChanged();
}

// Takes the page from idle to live. What the request needs is copied before the first wait, so
// later edits on the page cannot mix into it.
QCoro::Task<void> CloudTalkPageState::_begin() {
    const QPointer<CloudTalkPageState> self(this);
    const QPointer<CloudSession> on(session());
    if (!on || !on->workspace() || _status || _media)
        co_return;
    const QString tenantId = on->workspace()->id;
    const QString talkMode = mode();
    // The request has its own word for the team mode. "team" with role "kitchen" sends "staff" and
    // "kitchen"; "caller" sends the number and no role; "owner" sends neither.
    const QString asked = talkMode == u"team" ? QStringLiteral("staff") : talkMode;
    const std::optional<QString> as = talkMode == u"team" ? std::optional<QString>(_role) : std::nullopt;
    const std::optional<QString> callerNumber =
        talkMode == u"caller" ? std::optional<QString>(_callingFrom) : std::nullopt;
    // Marks this start. If it gets 5, an `_end` during a wait makes the count 6, and the next
    // check sees that the talk is over.
    const int run = ++_run;
    // Set before the first wait, so a second press finds a status and starts nothing.
    _status = kConnecting;
    rebuild();

    const std::shared_ptr<platform::MediaClient> client = mediaClient();
    const auto media = std::make_shared<TalkMedia>();
    try {
        // Opened before the room is asked for, so a refused microphone ends the start with no room
        // to leave.
        auto opening = client->makeMicrophoneTrack(platform::MicrophoneOptions{});
        media->microphone = co_await std::move(opening);
    } catch (...) {
        const QString error = platform::failureMessage(std::current_exception());
        if (self && run == _run) {
            _status.reset();
            rebuild();
            snack(words::microphoneErrorText(wording(), error));
        }
        co_return;
    }

    QString token;
    std::exception_ptr failure;
    try {
        // Thrown, not returned, so that the code after the catch stops the microphone that is
        // already open.
        if (!self || run != _run || !on)
            throw std::runtime_error("the talk was ended while the microphone opened");
        auto asking = talk(on->api(), tenantId, as, callerNumber, asked);
        const TalkRoom answer = co_await std::move(asking);
        token = answer.token;
        if (!self || run != _run)
            throw std::runtime_error("the talk was ended while its room was asked for");
        media->room = client->makeRoom();
        _agentId.reset();
        _agentState.clear();
        // Must come before joining: the handlers ignore media that is not the page's, and `_end`
        // can only close what it finds here.
        _media = media;
        // Listening begins before the connection, so events that come while joining are heard.
        listenTo(media);
        auto connecting = media->room->connect(answer.url, answer.token);
        co_await std::move(connecting);
        // `_end` and the destructor both close the media, so this one flag covers an ended talk
        // and a closed page.
        if (media->ended)
            throw std::runtime_error("the talk was ended while joining its room");
        if (media->dropped)
            throw platform::MediaError(QStringLiteral("the media room closed the connection"),
                                       platform::MediaFailure::connect);
        auto publishing = media->room->publishMicrophone(*media->microphone);
        co_await std::move(publishing);
        media->published = true;
        media->microphoneOn = true;
        // By now the track belongs to the room, and whoever ended the talk is closing that room,
        // so there is nothing left to stop.
        if (media->ended || !self)
            co_return;
        if (media->dropped)
            throw platform::MediaError(QStringLiteral("the media room closed the connection"),
                                       platform::MediaFailure::connect);
        // The last talk's transcript stays on screen until this one has started.
        _lines.clear();
        // Holds indexes into `_lines`, so the two must be emptied together.
        _lineOf.clear();
        _status = kLive;
        rebuild();
        co_return;
    } catch (...) {
        // C++ does not allow `co_await` inside a catch block, so the failure is kept and dealt
        // with below.
        failure = std::current_exception();
    }
    auto stopping = stopUnpublished(media);
    co_await std::move(stopping);
    // A talk ended meanwhile (closed page, another mode, a dropped room) went quietly.
    if (!self || run != _run)
        co_return;
    // Put together before the wait in `_end`, after which the page and its wording may be gone.
    const QString text = startFailureText(wording(), failure, token);
    auto ending = _end(true);
    co_await std::move(ending);
    if (self)
        snack(text);
}

QCoro::Task<void> CloudTalkPageState::_end(bool update) {
    const QPointer<CloudTalkPageState> self(this);
    // Raised first, even with no media, so that a start still waiting for its microphone or room
    // is called off.
    ++_run;
    // Taken before the first wait: overlapping ends close a room once.
    std::shared_ptr<TalkMedia> media = std::exchange(_media, nullptr);
    if (media) {
        auto closing = closeMedia(std::move(media));
        co_await std::move(closing);
    }
    if (!self || !update)
        co_return;
    _status.reset();
    // `_lines` and `_agentId` are left as they are; `_begin` resets both on the way to the next
    // talk.
    _agentState.clear();
    _muted = false;
    rebuild();
}

void CloudTalkPageState::listenTo(const std::shared_ptr<TalkMedia>& media) {
    // The handlers end up in the listener, which `TalkMedia` owns. A shared pointer in them would
    // keep the media alive through itself, so they hold a weak one.
    const QPointer<CloudTalkPageState> self(this);
    const std::weak_ptr<TalkMedia> weak = media;
    platform::MediaRoomHandlers handlers;
    handlers.attributesChanged = [self, weak](platform::MediaParticipant participant,
                                              QMap<QString, QString> attributes) {
        const auto state = attributes.constFind(kAgentStateAttribute);
        const std::shared_ptr<TalkMedia> current = weak.lock();
        if (state == attributes.constEnd() || !self || !current)
            return;
        self->onAgentAttributes(current, participant, *state);
    };
    handlers.roomDisconnected = [self, weak] {
        const std::shared_ptr<TalkMedia> current = weak.lock();
        // A late event of an ended talk leaves a newer one alone; a start under way fails by itself.
        if (!self || !current || self->_media != current)
            return;
        // While connecting only the flag is set: `_begin` reads it after its wait and reports the
        // failure, whereas ending here would make the start go quiet.
        if (self->_status == kLive)
            platform::startGuarded(self.data(), self->_end(true));
        else
            current->dropped = true;
    };
    handlers.transcriptionReceived = [self, weak](platform::MediaTranscription message) {
        const std::shared_ptr<TalkMedia> current = weak.lock();
        if (self && current)
            self->onTranscription(current, message);
    };
    media->listener = media->room->listen(std::move(handlers));
}

void CloudTalkPageState::onAgentAttributes(const std::shared_ptr<TalkMedia>& media,
                                           const platform::MediaParticipant& from, const QString& state) {
    if (_media != media)
        return;
    // Whoever reports the agent state is taken to be the agent, and `interrupt` sends its request
    // to this identity.
    _agentId = from.identity;
    _agentState = state;
    rebuild();
    // The microphone comes back when a switch of it failed, never against the person's mute.
    if (media->room->localParticipant() && !_muted && media->published && !media->microphoneOn)
        platform::startGuarded(this, switchMicrophone(media, true));
}

void CloudTalkPageState::onTranscription(const std::shared_ptr<TalkMedia>& media,
                                         const platform::MediaTranscription& message) {
    if (_media != media)
        return;
    const auto found = _lineOf.constFind(message.segmentId);
    if (found == _lineOf.constEnd()) {
        // The size before the push is the index of the new line: with two lines stored, the third
        // gets 2.
        _lineOf.insert(message.segmentId, _lines.size());
        _lines.push_back(TalkLine{message.speaker == platform::TranscriptSpeaker::person
                                      ? QStringLiteral("you")
                                      : QStringLiteral("ai"),
                                  message.text});
    } else {
        // A message carries the whole text of its segment so far. "Hel" followed by "Hello" under
        // one id stays one line reading "Hello".
        _lines[*found].text = message.text;
    }
    rebuild();
    // Comes after `rebuild`, so the view already has the new line when it moves to the end.
    emit transcriptMoved();
}

void CloudTalkPageState::snack(const QString& text) {
    // Without a host there is nowhere to show the text, and it is dropped.
    if (_host)
        harlune::ui::showSnack(_host, text);
}

void CloudTalkPageState::rebuild() {
    QVariantMap next = buildView();
    // Callers may rebuild freely: an equal map sends no signal, so the view's bindings are left in
    // peace.
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap CloudTalkPageState::buildView() const {
    const QString& w = wording();
    const QString talkMode = mode();
    const bool admin = isAdmin();
    const bool live = _status == kLive;
    const bool connecting = _status == kConnecting;
    // An admin on a page of its own sees the choices. The embedded page has mode "owner", which
    // hides them even from an admin.
    const bool showModes = admin && talkMode != u"owner";
    QVariantList modeItems{
        QVariantMap{{QStringLiteral("value"), QStringLiteral("team")},
                    {QStringLiteral("label"), words::word(w, QStringLiteral("modeTeam"))}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("caller")},
                    {QStringLiteral("label"), words::word(w, QStringLiteral("modeCaller"))}}};
    QVariantList roleItems;
    for (const QString& value : words::roles())
        roleItems << QVariantMap{{QStringLiteral("value"), value},
                                 {QStringLiteral("label"), words::roleLabel(w, value)}};
    QVariantList shownLines;
    for (const TalkLine& line : _lines) {
        // Blank segments are only left out of the shown list. Removing them from `_lines` would
        // shift the indexes in `_lineOf`.
        if (line.text.trimmed().isEmpty())
            continue;
        shownLines << QVariantMap{{QStringLiteral("who"), line.who},
                                  {QStringLiteral("text"), line.text},
                                  {QStringLiteral("mine"), line.who == u"you"}};
    }
    // Several entries combine the same state. Live with the agent "thinking" gives the end label,
    // shows the interrupt button and no ring; once the agent listens, the ring appears unless the
    // person is muted.
    return QVariantMap{
        {QStringLiteral("showHeading"), !_embedded},
        {QStringLiteral("heading"), words::word(w, QStringLiteral("heading"))},
        {QStringLiteral("intro"), words::word(w, QStringLiteral("intro"))},
        {QStringLiteral("voiceSettings"), _media == nullptr},
        {QStringLiteral("showModes"), showModes},
        {QStringLiteral("modeLabel"), words::word(w, QStringLiteral("modeLabel"))},
        {QStringLiteral("modeItems"), modeItems},
        {QStringLiteral("mode"), talkMode},
        {QStringLiteral("showCallingFrom"), showModes && talkMode == u"caller"},
        {QStringLiteral("callingFromLabel"), words::word(w, QStringLiteral("callingFrom"))},
        {QStringLiteral("callingFromHint"), words::word(w, QStringLiteral("callingFromHint"))},
        {QStringLiteral("callingFromEnabled"), _media == nullptr},
        {QStringLiteral("showRoles"), showModes && talkMode == u"team"},
        {QStringLiteral("roleLabel"), words::word(w, QStringLiteral("roleLabel"))},
        {QStringLiteral("roleItems"), roleItems},
        {QStringLiteral("role"), _role},
        {QStringLiteral("explanation"), words::explanation(w, talkMode, _role, admin)},
        {QStringLiteral("live"), live},
        {QStringLiteral("connecting"), connecting},
        {QStringLiteral("buttonLabel"),
         words::word(w, live ? QStringLiteral("end") : QStringLiteral("start"))},
        {QStringLiteral("ring"), live && isListening(_agentState) && !_muted},
        {QStringLiteral("status"), words::statusText(w, _status.value_or(QString()), _agentState, _muted)},
        {QStringLiteral("muteLabel"),
         words::word(w, _muted ? QStringLiteral("unmute") : QStringLiteral("mute"))},
        {QStringLiteral("showInterrupt"), live && (_agentState == u"speaking" || _agentState == u"thinking")},
        {QStringLiteral("interruptLabel"), words::word(w, QStringLiteral("interrupt"))},
        {QStringLiteral("endLabel"), words::word(w, QStringLiteral("endShort"))},
        {QStringLiteral("hasLines"), !_lines.empty()},
        {QStringLiteral("lines"), shownLines},
        {QStringLiteral("transcriptLabel"), words::word(w, QStringLiteral("transcript"))},
    };
}

} // namespace brenvik

#include "moc_cloud_talk_page.cpp"
