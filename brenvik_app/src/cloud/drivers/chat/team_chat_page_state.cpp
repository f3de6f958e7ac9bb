/*
 * Runs a chat page from start to dispose: it keeps the message list fresh, sends texts, order
 * references and voice notes, and plays notes. A conversation has to be configured before start,
 * which otherwise does nothing. Loads are started by a timer, by the arrival signal and by the
 * page itself, and a serial number lets only the latest one fill the list. Sends go through
 * sendStep one at a time, guarded by _busy, and notes recorded meanwhile wait in a queue. Steps
 * that resume after a wait check that the object exists and the page is open before they change
 * it.
 */
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"

#include "brenvik_app/l10n/business_locale.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/drivers/chat/chat_page_words.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/drivers/voice/device_voice_player.h"
#include "brenvik_app/src/cloud/drivers/voice/device_voice_recorder.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/safety/content_actions.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <algorithm>
#include <map>
#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(chatPageLog, "brenvik.drivers.chat")

} // namespace

const QString TeamChatPageState::kRepliesKey = QStringLiteral("brenvik.driver.quickReplies");

TeamChatPageState::TeamChatPageState(QObject* parent)
    : QObject(parent)
    , _composer(this)
    , _bubbles(this) {
    // The clock is looked up at each call, so one given later through useTimers is used for the
    // time lines too.
    _bubbles.setNow([this] { return QDateTime::fromMSecsSinceEpoch(clock().nowMs()); });
    connect(&_composer, &harlune::ui::TextController::textChanged, this, &TeamChatPageState::composerEdited);
}

TeamChatPageState::~TeamChatPageState() {
    // Covers an owner that did not close the page; after an earlier dispose this does nothing,
    // because _open is already false.
    dispose();
}

void TeamChatPageState::configure(TeamChatSettings settings) {
    _settings = std::move(settings);
    if (_settings.chat)
        _bubbles.setDriverSide(_settings.chat->isDriverSide());
    // reportKind() reads _settings, so the new settings have to be stored before this line.
    _bubbles.setReportKind(reportKind());
    emit changed();
}

// Belongs before start: dispose cancels the reload in whatever timers() returns then, and that has
// to be the object which started it.
void TeamChatPageState::useTimers(platform::ClockTimers* timers, const platform::Clock* clock) {
    _timers = timers;
    _clock = clock;
}

void TeamChatPageState::useStore(std::shared_ptr<KeyValueStore> store) {
    _store = std::move(store);
}

platform::ClockTimers& TeamChatPageState::timers() {
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

const platform::Clock& TeamChatPageState::clock() const {
    return _clock ? *_clock : platform::systemClock();
}

KeyValueStore& TeamChatPageState::store() {
    if (!_store)
        _store = KeyValueStore::shared();
    return *_store;
}

// Made on first use and then kept, so that a later stop reaches the player that is sounding. Code
// that only wants to stop tests _player instead, so as not to create a player for nothing.
VoicePlayer& TeamChatPageState::player() {
    if (!_player)
        _player = _settings.player ? _settings.player : std::make_shared<DeviceVoicePlayer>();
    return *_player;
}

void TeamChatPageState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    _bubbles.setWording(wording);
    emit changed();
    emit counterChanged();
}

void TeamChatPageState::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    _context = context;
    emit changed();
}

QString TeamChatPageState::counter() const {
    if (!persianWording(_wording))
        return {};
    // The length is in UTF-16 units, so an emoji outside the basic plane counts as two.
    return persianCounter(static_cast<int>(_composer.text().size()), kMaxComposer);
}

QStringList TeamChatPageState::replies() const {
    // The defaults follow the wording; saved replies are shown as they were written, whatever the
    // language.
    return _replies ? *_replies : chat_page_words::defaultReplies(_wording);
}

QVariantList TeamChatPageState::aboutChoices() const {
    QVariantList rows;
    for (const OrderRef& ref : _aboutRefs) {
        // The order of the rows matters: chooseAbout takes a position in this list as the index
        // into _aboutRefs.
        rows.append(
            QVariantMap{{QStringLiteral("key"), QStringLiteral("chat-order-") + QString::number(ref.order)},
                        {QStringLiteral("label"), ref.label}});
    }
    return rows;
}

QString TeamChatPageState::phoneEntry() const {
    return _settings.actions.phone ? chat_page_words::phoneEntry(*_settings.actions.phone, _wording)
                                   : QString();
}

bool TeamChatPageState::rightToLeft() const {
    return persianWording(_wording);
}

QVariantMap TeamChatPageState::words() const {
    return chat_page_words::words(_wording);
}

QString TeamChatPageState::reportKind() const {
    // An empty setting switches the report menu off for an order chat as well, so it is tested
    // before the kind of conversation.
    if (_settings.reportKind.isEmpty())
        return {};
    if (dynamic_cast<const DriverOrderChat*>(_settings.chat.get()))
        return QStringLiteral("order_message");
    return _settings.reportKind;
}

void TeamChatPageState::showSnackText(const QString& text) {
    emit snack(text);
    if (_context)
        harlune::ui::showSnack(_context, text);
}

// Runs a step whose failure is always logged, but shown only when asked for and while the page is
// open. Steps that report their own failure, or may fail quietly, pass false.
void TeamChatPageState::startGuardedTask(QCoro::Task<void> task, bool showFailure) {
    platform::startGuarded(this, std::move(task), [this, showFailure](const std::exception_ptr& failure) {
        const QString text = errorText(failure);
        qCWarning(chatPageLog) << "A chat step failed:" << text;
        if (showFailure && _open)
            showSnackText(text);
    });
}

void TeamChatPageState::composerEdited() {
    const bool hasText = !_composer.text().trimmed().isEmpty();
    emit counterChanged();
    // `changed` is sent only when the composer turns from blank to filled or back, not on each
    // keystroke; the counter is told of every edit.
    if (hasText == _hasText)
        return;
    _hasText = hasText;
    emit changed();
}

void TeamChatPageState::start() {
    // dispose does not clear _started, so a closed page state cannot be started again.
    if (_started || !_settings.chat)
        return;
    _started = true;
    // Has to be set before load(), because _load returns at once on a closed page.
    _open = true;
    const std::shared_ptr<HttpTeamChat> chat = _settings.chat;
    chatOnScreen().set(chat->key());
    load();
    scheduleReload();
    _arrivals =
        connect(&teamMessagesChanged(), &TeamMessagesChanged::changed, this, &TeamChatPageState::load);
    _recorder = _settings.recorder ? _settings.recorder : std::make_shared<DeviceVoiceRecorder>();
    _voice = new HoldToRecordController(
        _recorder,
        [this](QByteArray audio, std::chrono::microseconds length) {
            return _recorded(std::move(audio), length);
        },
        _settings.longestVoice,
        [this] { showSnackText(chat_page_words::word(QStringLiteral("microphone"), _wording)); }, timers(),
        this);
    connect(_voice, &HoldToRecordController::changed, this, &TeamChatPageState::changed);
    if (_settings.quickReplies) {
        const std::optional<QStringList> saved = store().getStringList(kRepliesKey);
        // Without a saved list _replies stays empty, and replies() falls back on the defaults.
        if (saved)
            _replies = *saved;
    }
    emit changed();
}

void TeamChatPageState::dispose() {
    if (!_open)
        return;
    // Cleared first, so that steps still waiting, and callbacks set off below, find the page
    // closed.
    _open = false;
    // Another page may have put its own key here in the meantime; only this page's key is taken
    // away.
    if (_settings.chat && chatOnScreen().value() == _settings.chat->key())
        chatOnScreen().set(std::nullopt);
    if (_reload)
        timers().cancel(*std::exchange(_reload, std::nullopt));
    disconnect(_arrivals);
    if (_voice) {
        // Cut off before the controller is disposed, so that a change it reports while closing no
        // longer reaches the page.
        disconnect(_voice, nullptr, this, nullptr);
        _voice->dispose();
    }
    if (_player)
        _player->stop();
    _queuedVoice.clear();
}

void TeamChatPageState::scheduleReload() {
    // The timer fires once and is set again from its own callback. The id is dropped first,
    // because a timer that has fired must not be cancelled later. The next interval does not wait
    // for the load, so loads can overlap; the serial in _load settles which one counts.
    _reload = timers().start(kReloadEvery, [this] {
        _reload.reset();
        if (!_open)
            return;
        load();
        scheduleReload();
    });
}

void TeamChatPageState::setMessages(std::vector<ChatMessage> messages) {
    _bubbles.setMessages(std::move(messages));
    // Also set by a sent message or an older page, so the page counts as loaded even if the first
    // list has not arrived.
    _loaded = true;
}

void TeamChatPageState::load() {
    // _load keeps its failure in _error, so no snack is shown for it.
    startGuardedTask(_load(), false);
}

QCoro::Task<void> TeamChatPageState::_load() {
    if (!_open)
        co_return;
    const quint64 serial = ++_loadSerial;
    // The shared pointer keeps the conversation alive through the waits, even if configure
    // replaces it or the page goes away.
    const std::shared_ptr<HttpTeamChat> chat = _settings.chat;
    QPointer<TeamChatPageState> self(this);
    std::exception_ptr failure;
    try {
        auto listing = chat->list();
        std::vector<ChatMessage> listed = co_await std::move(listing);
        // A load started later answers for the page; this one's answer is older news.
        if (!self || !_open || serial != _loadSerial)
            co_return;
        // Worked out before `listed` is moved into the bubbles. Only the other side's messages
        // count: one's own unread ones are for the other side to mark.
        const bool driverSide = chat->isDriverSide();
        const bool unread = std::any_of(listed.begin(), listed.end(), [driverSide](const ChatMessage& one) {
            return one.fromDriver != driverSide && !one.readAt;
        });
        setMessages(std::move(listed));
        _error.reset();
        emit changed();
        if (unread) {
            auto marking = chat->markRead();
            co_await std::move(marking);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure of an overtaken load is ignored like its answer. A failed markRead also ends
    // here: the new list stays and the error is set beside it.
    if (!failure || !self || !_open || serial != _loadSerial)
        co_return;
    _error = errorText(failure);
    emit changed();
}

// Runs one send and returns whether it succeeded, which callers use to decide about clearing the
// composer. During another send it returns false without calling the action. A failure of the
// action is shown here and does not reach the caller as an exception.
QCoro::Task<bool> TeamChatPageState::sendStep(std::function<QCoro::Task<ChatMessage>()> action) {
    if (_busy)
        co_return false;
    _busy = true;
    emit changed();
    const std::shared_ptr<HttpTeamChat> chat = _settings.chat;
    QPointer<TeamChatPageState> self(this);
    std::optional<ChatMessage> sent;
    std::exception_ptr failure;
    try {
        auto sending = action();
        sent = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before _open, since reading any member of a destroyed page would be invalid.
    if (!self)
        co_return false;
    if (_open) {
        if (sent) {
            chatOnScreen().set(chat->key());
            std::vector<ChatMessage> messages;
            messages.reserve(_bubbles.messages().size() + 1);
            for (const ChatMessage& one : _bubbles.messages()) {
                // A load during the send may already have listed the new message. Leaving out its
                // id keeps it from appearing twice; the answer's version then joins at the end, as
                // the newest.
                if (one.id != sent->id)
                    messages.push_back(one);
            }
            messages.push_back(*sent);
            setMessages(std::move(messages));
        } else {
            showSnackText(errorText(failure));
        }
    }
    // Has to come before sendQueuedVoice, which does nothing while _busy is set. It is reached
    // after a failed send too, so the queue goes on.
    _busy = false;
    emit changed();
    sendQueuedVoice();
    co_return sent.has_value();
}

void TeamChatPageState::sendQueuedVoice() {
    if (!_open || _busy || _queuedVoice.empty())
        return;
    QueuedVoice next = std::move(_queuedVoice.front());
    // Only one note is taken. Its own sendStep calls this method again at the end, so the queue
    // empties one by one in the order of recording.
    _queuedVoice.pop_front();
    startGuardedTask(_recorded(std::move(next.audio), next.length), true);
}

QCoro::Task<void> TeamChatPageState::_recorded(QByteArray audio, std::chrono::microseconds length) {
    if (!_open)
        co_return;
    // A note is not lost to a send already running: it goes as soon as that one ends.
    if (_busy) {
        _queuedVoice.push_back(QueuedVoice{std::move(audio), length});
        co_return;
    }
    const std::shared_ptr<HttpTeamChat> chat = _settings.chat;
    // The lambda holds its own copies, and sendStep keeps the lambda until the send has ended, so
    // nothing refers back to this coroutine's variables.
    auto step = sendStep([chat, audio, length] { return chat->sendVoice(audio, length); });
    co_await std::move(step);
}

void TeamChatPageState::send() {
    startGuardedTask(_send(std::nullopt), true);
}

void TeamChatPageState::sendReply(int index) {
    // The index counts in the list as shown now, saved or default; one out of range is ignored.
    const QStringList shown = replies();
    if (index < 0 || index >= shown.size())
        return;
    startGuardedTask(_send(shown.at(index)), true);
}

QCoro::Task<void> TeamChatPageState::_send(std::optional<QString> reply) {
    if (!_open)
        co_return;
    const bool fromComposer = !reply;
    const QString text = (reply ? *reply : _composer.text()).trimmed();
    if (text.isEmpty())
        co_return;
    const std::shared_ptr<HttpTeamChat> chat = _settings.chat;
    QPointer<TeamChatPageState> self(this);
    auto step = sendStep([chat, text] { return chat->send(text); });
    const bool sent = co_await std::move(step);
    // A failed send leaves the text for another try, and a quick reply leaves a draft in the
    // composer alone.
    if (sent && fromComposer && self && _open)
        _composer.setText(QString());
}

void TeamChatPageState::about() {
    // A failing loader only ends the flow.
    startGuardedTask(_about(), false);
}

QCoro::Task<void> TeamChatPageState::_about() {
    if (!_open || !_settings.deliveriesLoader)
        co_return;
    QPointer<TeamChatPageState> self(this);
    auto loading = _settings.deliveriesLoader();
    std::vector<OrderRef> refs = co_await std::move(loading);
    if (!self || !_open)
        co_return;
    // Stored before the signal, because aboutChoices() builds its rows from this list. An empty
    // list is offered as well.
    _aboutRefs = std::move(refs);
    emit changed();
    emit aboutOffered();
}

void TeamChatPageState::chooseAbout(const QVariant& index) {
    bool number = false;
    const int row = index.toInt(&number);
    // toInt returns 0 for a value it cannot convert; without this test such a value would choose
    // the first delivery.
    if (!number || !index.isValid())
        return;
    startGuardedTask(_chooseAbout(row), true);
}

QCoro::Task<void> TeamChatPageState::_chooseAbout(int index) {
    if (!_open || index < 0 || index >= std::ssize(_aboutRefs))
        co_return;
    // Copied, because another _about may replace the list while the send is waiting.
    const OrderRef ref = _aboutRefs[static_cast<std::size_t>(index)];
    // The composer's text goes as it stands (the conversation leaves out a blank one).
    const QString text = _composer.text();
    const std::shared_ptr<HttpTeamChat> chat = _settings.chat;
    QPointer<TeamChatPageState> self(this);
    auto step = sendStep([chat, ref, text] { return chat->sendAbout(ref, text); });
    const bool sent = co_await std::move(step);
    if (sent && self && _open)
        _composer.setText(QString());
}

void TeamChatPageState::saveReplies(const QString& text) {
    startGuardedTask(_editReplies(chat_page_words::repliesFromText(text)), true);
}

QCoro::Task<void> TeamChatPageState::_editReplies(QStringList lines) {
    // Saving an emptied editor changes nothing: the earlier replies stay.
    if (lines.isEmpty())
        co_return;
    QPointer<TeamChatPageState> self(this);
    std::shared_ptr<KeyValueStore> kept = _store;
    if (!kept)
        kept = KeyValueStore::shared();
    _store = kept;
    auto storing = kept->setStringList(kRepliesKey, lines);
    co_await std::move(storing);
    if (!self || !_open)
        co_return;
    // Taken over only once the store has accepted them; if storing fails, the old replies stay on
    // the page and the failure is shown.
    _replies = std::move(lines);
    emit changed();
}

void TeamChatPageState::loadEarlier() {
    // Unlike a failed send, a failure here goes to the page's error and not to a snack; the next
    // successful load clears it.
    platform::startGuarded(this, _loadEarlier(), [this](const std::exception_ptr& failure) {
        if (!_open)
            return;
        _error = errorText(failure);
        emit changed();
    });
}

QCoro::Task<void> TeamChatPageState::_loadEarlier() {
    if (!_open || !_settings.olderLoader || _bubbles.messages().empty())
        co_return;
    QPointer<TeamChatPageState> self(this);
    // The list is kept oldest first, so its front is the message before which older ones are
    // wanted.
    auto loading = _settings.olderLoader(_bubbles.messages().front().id);
    std::vector<ChatMessage> older = co_await std::move(loading);
    if (!self || !_open)
        co_return;
    // The loaded version of a message wins over an older page's.
    std::map<qint64, ChatMessage> byId;
    for (ChatMessage& one : older)
        byId.insert_or_assign(one.id, std::move(one));
    // The list is read after the wait, so messages that came in meanwhile are kept. Loaded 5, 6
    // and an older page 3, 4, 5 give 3, 4, 5, 6.
    for (const ChatMessage& one : _bubbles.messages())
        byId.insert_or_assign(one.id, one);
    std::vector<ChatMessage> merged;
    merged.reserve(byId.size());
    // The map's ascending ids become the display order, so this relies on newer messages having
    // higher ids.
    for (auto& entry : byId)
        merged.push_back(std::move(entry.second));
    setMessages(std::move(merged));
    emit changed();
}

void TeamChatPageState::play(qint64 messageId) {
    startGuardedTask(_play(messageId), true);
}

QCoro::Task<void> TeamChatPageState::_play(qint64 messageId) {
    if (!_open)
        co_return;
    // A second tap on the same note switches it off. As the id is set before the audio is fetched,
    // this also works while the fetch is running, whose result is then dropped.
    if (_playingId == messageId) {
        _playingId.reset();
        _bubbles.setPlaying(std::nullopt);
        player().stop();
        co_return;
    }
    _playingId = messageId;
    _bubbles.setPlaying(messageId);
    const std::shared_ptr<HttpTeamChat> chat = _settings.chat;
    // The player may be the device's; it lives as long as this call needs it.
    player();
    const std::shared_ptr<VoicePlayer> playing = _player;
    QPointer<TeamChatPageState> self(this);
    auto fetching = chat->voice(messageId);
    const QByteArray audio = co_await std::move(fetching);
    // A tap on another note (or the same one again) meanwhile: this note's sound is no longer wanted.
    if (!self || !_open || _playingId != messageId)
        co_return;
    auto starting = playing->play(audio);
    co_await std::move(starting);
}

void TeamChatPageState::attachReport(QObject* contentActions) {
    auto* actions = qobject_cast<ContentActionsModel*>(contentActions);
    // The model gets a plain pointer to the conversation's ControlApi, which has to outlive its
    // use there. An object of another type is ignored, as the cast gives null.
    if (actions && _settings.chat)
        actions->api = &_settings.chat->api();
}

void TeamChatPageState::afterReport() {
    if (!_open)
        return;
    if (_player)
        _player->stop();
    load();
}

void TeamChatPageState::tell(const QString& text) {
    if (_open && !text.isEmpty())
        showSnackText(text);
}

void TeamChatPageState::call() {
    // An action may be left unset; the tap then does nothing.
    if (_settings.actions.call)
        _settings.actions.call();
}

void TeamChatPageState::video() {
    if (_settings.actions.video)
        _settings.actions.video();
}

void TeamChatPageState::phone() {
    if (phoneShown())
        _settings.actions.onPhone();
}

} // namespace brenvik

#include "moc_team_chat_page_state.cpp"
