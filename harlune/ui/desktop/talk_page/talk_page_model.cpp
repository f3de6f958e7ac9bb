/*
 * Runs a conversation with the assistant, either as the owner or as a caller would hear it.
 * start() resets two parallel records: _turns, which is shown, and _history, which goes to the
 * model. sendTurn() adds to both, streams the reply into its row, then completes it with a call
 * task, a note and speech. _busy admits one turn at a time, and the _conversation counter lets a
 * running turn notice that it has become stale. A call task found in a reply stays with its turn
 * until reviewCall() stores it as a draft.
 */
#include "harlune/ui/desktop/talk_page/talk_page_model.h"

#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/talk_page/call_task.h"
#include "harlune/ui/desktop/talk_page/tool_approval.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_model/llm/call_prompts.h"
#include "harlune_ui/state/page_id.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <utility>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(talkLog, "harlune.desk.talk")

const QString kOwner = QStringLiteral("owner");
const QString kCaller = QStringLiteral("caller");

// "Sam Example" gives "Sam"; a name without a space is returned whole.
QString firstWord(const QString& name) {
    const qsizetype space = name.indexOf(u' ');
    return space < 0 ? name : name.left(space);
}

} // namespace

// The last sentences fix the format that parseCallTask() and stripCallTask() read: the word
// CALL_TASK and a JSON object on one line. Changing the word or the layout here means changing
// both of those too.
QString talkOwnerPrompt(const QString& agent, const QString& owner, const QString& product) {
    return QStringLiteral("You are ") + agent + QStringLiteral(", the personal AI phone assistant of ") +
           owner + QStringLiteral(" inside the ") + product + QStringLiteral(" app. ") + owner +
           QStringLiteral(" is talking to you directly. Be brief and helpful. You have ") + owner +
           QStringLiteral(
               "\u2019s tools (connected systems), skills and documents: use them to answer questions "
               "and do tasks. You can also make phone calls for ") +
           owner + QStringLiteral(". When ") + owner +
           QStringLiteral(
               " asks you to call someone, reply with one short confirmation sentence, then on the "
               "last line write exactly: CALL_TASK {\"to\": \"<who>\", \"number\": \"<phone number "
               "or empty>\", \"goal\": \"<what to achieve>\"}. Never write CALL_TASK unless asked "
               "to make a call.");
}

// What one turn learns while it runs: when the first text came and which connected tools it used.
struct TalkPageModel::TurnWatch {
    // Stays empty when no text arrives while the turn runs; sendTurn() then uses the time of the
    // whole turn.
    std::optional<std::chrono::milliseconds> firstWord;
    QStringList used;
};

TalkPageModel::TalkPageModel(QObject* parent)
    : DeskViewModel(parent)
    , _turns(new TalkTurns(this)) {
    // Whether saving is possible can depend on the number of turns as well as on mode and saved
    // state, so both signals lead to saveChanged.
    connect(_turns, &TalkTurns::countChanged, this, &TalkPageModel::saveChanged);
    connect(this, &DeskViewModel::changed, this, &TalkPageModel::saveChanged);
}

TalkPageModel::~TalkPageModel() {
    // The conversation's turn, if one runs, ends at its next piece (see `_conversation`).
    ++_conversation;
    AppState* current = state();
    if (!current || !current->attached())
        return;
    // An exception that leaves a destructor ends the program, so a failure to stop the speech is
    // only logged.
    try {
        current->appEngine().speech().stop();
    } catch (const std::exception& error) {
        qCWarning(talkLog) << "could not stop speaking:" << error.what();
    }
    if (_clip.isEmpty())
        return;
    if (!_listening) {
        // Being heard: the transcriber has the file open and still reads it once it is unlinked.
        QFile::remove(_clip);
        return;
    }
    // The owner's voice never stays on disk: the recording ends, then its file goes.
    QPointer<AppState> owner(current);
    // Copied because the members are gone by the time the task below resumes.
    const QString clip = _clip;
    // The lambda captures nothing and takes its data as parameters. Parameters live in the
    // coroutine's frame, while captures would be destroyed with the lambda at the end of this
    // destructor, before the recorder has stopped.
    auto stopping = [](QPointer<AppState> state, QString path) -> QCoro::Task<void> {
        if (state && state->soundRecorder().recording()) {
            auto ending = state->soundRecorder().stop();
            co_await std::move(ending);
        }
        QFile::remove(path);
    };
    // No owner object is given, because this one is being destroyed while the task still has to
    // stop the recorder and remove the file.
    platform::startGuarded(nullptr, stopping(owner, clip));
}

void TalkPageModel::attached() {
    start();
}

// A count of 0 means no conversation has begun. Once start() has counted one, later state changes
// only refresh the properties and do not wipe the turns.
void TalkPageModel::stateChanged() {
    // A page shown before the engine was up starts its conversation once it is.
    if (_conversation == 0 && state() && state()->attached())
        start();
    emit changed();
}

QVariantList TalkPageModel::modes() {
    return {QVariantMap{{QStringLiteral("value"), kOwner},
                        {QStringLiteral("label"), QStringLiteral("Me (full access)")}},
            QVariantMap{{QStringLiteral("value"), kCaller},
                        {QStringLiteral("label"), QStringLiteral("Test as a caller")}}};
}

QVariantList TalkPageModel::liveChoices() {
    return {QVariantMap{{QStringLiteral("value"), true},
                        {QStringLiteral("label"), QStringLiteral("Live conversation")}},
            QVariantMap{{QStringLiteral("value"), false},
                        {QStringLiteral("label"), QStringLiteral("Tap to talk")}}};
}

// Picking the mode already in use still starts over, so this also serves as a way to clear the
// conversation. An unknown value changes nothing.
void TalkPageModel::setMode(const QString& mode) {
    if (mode != kOwner && mode != kCaller)
        return;
    _mode = mode;
    start();
}

void TalkPageModel::setLive(bool live) {
    if (_live == live)
        return;
    _live = live;
    emit changed();
}

// Falls back to the fixed name when there is no agent row, no name in it or an empty one, so the
// prompt and the mode line always have a name to use.
QString TalkPageModel::agentName() const {
    if (_agent) {
        const auto name = jsonText(*_agent, "name");
        if (name && !name->isEmpty())
            return *name;
    }
    return QStringLiteral("Duz");
}

QString TalkPageModel::modeLine() const {
    if (_mode == kCaller) {
        QString line =
            agentName() +
            QStringLiteral(" answers exactly as a real caller would hear \u2014 only what callers may use.");
        if (!_callerGaps.isEmpty())
            line += QStringLiteral(" Not available to callers: ") + _callerGaps.join(QStringLiteral(", ")) +
                    QStringLiteral(" (share them in Tools or Knowledge).");
        return line;
    }
    return QStringLiteral(
               "Everything you have: your connected tools, skills and documents. Ask anything, or ask ") +
           agentName() + QStringLiteral(" to make a call.");
}

bool TalkPageModel::hasVoiceEngine() const {
    return engine() && engine()->voiceEngine() != nullptr;
}

// The attached test must come first, since the engine is used right after it.
bool TalkPageModel::aiReady() const {
    return state() && state()->attached() && engine()->ai().aiReady();
}

// A set status wins over the microphone wording, so "Thinking…" shows for as long as a turn runs.
QString TalkPageModel::statusLine() const {
    if (_status)
        return *_status;
    return _listening ? QStringLiteral("Listening\u2026 tap to send") : QStringLiteral("Tap to talk");
}

QString TalkPageModel::micLabel() const {
    return _listening ? QStringLiteral("Stop talking") : QStringLiteral("Start talking");
}

void TalkPageModel::setSpeakReplies(bool on) {
    if (_speakReplies == on)
        return;
    _speakReplies = on;
    try {
        if (AppEngine* current = engine()) {
            current->setSpeakReplies(on);
            // Turning replies off also silences the one being spoken now, not just later ones.
            if (!on && state()->attached())
                current->speech().stop();
        }
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
    emit changed();
}

void TalkPageModel::setMessage(const QString& message) {
    if (_message == message)
        return;
    _message = message;
    emit messageChanged();
}

// The view is kept for approve(), which hands it to the question about a tool.
void TalkPageModel::setView(QQuickItem* view) {
    if (_view == view)
        return;
    _view = view;
    emit viewChanged();
}

// Cleared first, so an agent deleted since the last start does not linger. Without a matching row
// _agent stays empty and agentName() uses its fallback.
void TalkPageModel::readAgent() {
    _agent.reset();
    const QList<DbRow> agents = engine()->db().query(
        QStringLiteral("agents"), DbQuery{QStringLiteral("handles = 'incoming'"), {}, QStringLiteral("id")});
    if (!agents.isEmpty())
        _agent = agents.first().toJson();
}

// Lists what the caller test cannot use: servers and knowledge whose scope is not 'all'. This must
// match the scopes sendTurn() passes for a caller, or the mode line would promise something else
// than the turn does. Servers come first, then knowledge, leaving out "Past conversations" and
// names that begin with "MCP: ".
void TalkPageModel::readCallerGaps() {
    _callerGaps.clear();
    Db& db = engine()->db();
    const DbQuery unshared{QStringLiteral("scope != 'all'"), {}, QStringLiteral("id")};
    for (const DbRow& server : db.query(QStringLiteral("mcp_servers"), unshared))
        _callerGaps.append(server.text(QStringLiteral("name")));
    for (const DbRow& source : db.query(QStringLiteral("knowledge"), unshared)) {
        const QString name = source.text(QStringLiteral("name"));
        if (name != QLatin1String("Past conversations") && !name.startsWith(QLatin1String("MCP: ")))
            _callerGaps.append(name);
    }
}

void TalkPageModel::start() {
    try {
        if (!state() || !state()->attached())
            return;
        // Makes a turn still in flight stale before the records are cleared: it began with, say,
        // 1, now finds 2, and so writes nothing into the new conversation. _busy is left as it is,
        // because that old turn clears it when it ends.
        ++_conversation;
        AppEngine& current = *engine();
        _speakReplies = current.speakReplies();
        // Read again at each start, so sharing a tool shows in the mode line once the conversation
        // starts over.
        readCallerGaps();
        readAgent();
        const std::optional<User>& user = current.user();
        _ownerName = user ? firstWord(user->name) : QStringLiteral("the owner");
        _turns->clear();
        _history.clear();
        // A new conversation may be saved again, even if the previous one already was.
        _saved = false;
        const Json agent = _agent.value_or(Json());
        if (_mode == kCaller) {
            for (const ChatMessage& message : callOpeningMessages(agent))
                _history.push_back(message);
            const QString greeting = agentGreeting(agent);
            _turns->append(
                TalkTurn{QStringLiteral("ai"), greeting, QStringLiteral("greeting"), std::nullopt});
            if (_speakReplies)
                speak(greeting);
        } else {
            // The system prompt is the only message the model starts with. The greeting added
            // below goes to the screen alone, so the model does not know it was shown.
            _history.emplace_back(QStringLiteral("system"),
                                  talkOwnerPrompt(agentName(), _ownerName, current.options().productName));
            _turns->append(
                TalkTurn{QStringLiteral("ai"),
                         QStringLiteral("Hi ") + _ownerName +
                             QStringLiteral(". What would you like me to do? For example: \u201cCall "
                                            "Riverside Dental and move my check-up to next week.\u201d"),
                         std::nullopt, std::nullopt});
        }
        emit changed();
    } catch (const std::exception& error) {
        qCWarning(talkLog) << "the conversation did not start:" << error.what();
        toast(platform::failureMessage(std::current_exception()));
    }
}

void TalkPageModel::send(const QString& text) {
    run(sendTurn(text));
}

// The text is taken by value because the coroutine needs it after the caller's string may be gone.
QCoro::Task<void> TalkPageModel::sendTurn(QString text) {
    text = text.trimmed();
    if (text.isEmpty() || _busy || !state() || !state()->attached())
        co_return;
    AppEngine& current = *engine();
    if (!current.ai().aiReady()) {
        toast(QStringLiteral("Set up the AI first (Settings)."));
        co_return;
    }
    // Cleared only after all the checks, so a refused message stays in the input box for another
    // try.
    setMessage(QString());
    current.speech().stop();
    _history.emplace_back(QStringLiteral("user"), text);
    _turns->append(TalkTurn{QStringLiteral("you"), text, std::nullopt, std::nullopt});
    // The reply's row is added empty now, and its key lets the streamed text, the task and the
    // note find it later.
    const int key = _turns->append(TalkTurn{QStringLiteral("ai"), QString(), std::nullopt, std::nullopt});
    _busy = true;
    _status = QStringLiteral("Thinking\u2026");
    emit changed();
    emit scrollRequested();

    QPointer<TalkPageModel> self(this);
    QPointer<AppState> owner(state());
    // The number is copied before the wait; comparing it with the member later shows whether
    // start() or the destructor has run since.
    const int conversation = _conversation;
    const platform::Clock& clock = current.clock();
    // A steady clock, so a change of the computer's time does not distort the measured delay.
    const auto began = clock.steadyNow();
    auto since = [&clock, began] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.steadyNow() - began);
    };
    // Shared by the callbacks and this method, so it lives as long as any of them does, even once
    // the page is gone.
    auto watch = std::make_shared<TurnWatch>();
    // True only while the page exists and still shows the conversation this turn began in. Every
    // write to the page goes through this test until the turn is over.
    auto shown = [self, conversation] { return self && self->_conversation == conversation; };

    TurnOptions options;
    options.onText = [self, key, watch, since, shown](const QString& sofar) {
        // Set at the first piece only; later pieces must not move the time to first word.
        if (!watch->firstWord)
            watch->firstWord = since();
        if (!shown())
            return;
        // The text is the whole reply so far, so the row is replaced, not extended.
        // "Sure.\nCALL_TASK {" shows as "Sure." while the rest is still being written.
        self->_turns->setText(key, stripCallTask(sofar));
        emit self->scrollRequested();
    };
    options.onEvent = [watch](const ToolEvent& event) {
        // Events without a binding, or whose server id is 0 or less, are left out of the note.
        if (!event.binding || event.binding->serverId <= 0)
            return;
        watch->used.append((event.denied ? QStringLiteral("declined ") : QString()) +
                           event.binding->serverName + QStringLiteral(" \u203A ") +
                           event.binding->tool.name());
    };
    // Leaving the page or starting over ends the turn at its next piece.
    options.cancelled = [shown] { return !shown(); };
    ToolLoop::Approve approving = [self](ToolBindingPtr binding, Json arguments) {
        return approve(self, std::move(binding), std::move(arguments));
    };
    // A caller test gets only what is shared with all, which is the same line readCallerGaps()
    // draws; the owner gets all three scopes.
    const QSet<QString> scopes =
        _mode == kCaller
            ? QSet<QString>{QStringLiteral("all")}
            : QSet<QString>{QStringLiteral("me"), QStringLiteral("contacts"), QStringLiteral("all")};

    std::optional<QString> failure;
    QString reply;
    try {
        auto turn = current.turns().runTurn(_history, std::move(approving), scopes, std::move(options));
        reply = co_await std::move(turn);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    // With the page gone there is no member left to reset, so the method ends before the clean-up
    // below.
    if (!self || !owner)
        co_return;
    if (shown()) {
        try {
            // Thrown again so that a failed turn and a failure in the steps below end in the same
            // message in the reply's row.
            if (failure)
                throw platform::UserError(*failure);
            const std::chrono::milliseconds firstWord = watch->firstWord.value_or(since());
            // The history keeps the full reply with its CALL_TASK line, so the model can see what
            // it proposed. The screen and the voice get the stripped text.
            _history.emplace_back(QStringLiteral("assistant"), reply);
            const QString shownText = stripCallTask(reply);
            _turns->setText(key, shownText);
            _turns->setTask(key, parseCallTask(reply));
            // 1234 ms is written as "1.23 s to first word", followed by the model's label and any
            // tools used.
            QString note = QString::number(double(firstWord.count()) / 1000.0, 'f', 2) +
                           QStringLiteral(" s to first word \u00B7 ") + current.ai().modelLabel();
            if (!watch->used.isEmpty())
                note += QStringLiteral(" \u00B7 used ") + watch->used.join(QStringLiteral(", "));
            _turns->setNote(key, note);
            if (_speakReplies)
                speak(shownText);
        } catch (...) {
            _turns->setText(key, QStringLiteral("I couldn\u2019t reply: ") +
                                     platform::failureMessage(std::current_exception()));
        }
        emit scrollRequested();
    }
    // Runs for a stale turn as well. start() does not clear _busy, so without this every later
    // message would be refused after a restart in mid-turn.
    _busy = false;
    _status.reset();
    emit changed();
}

// Works from the pointer it is given, since the page may go while a turn still asks for tools. A
// page that is gone counts as a refusal, and nothing of the page is touched after the wait.
QCoro::Task<bool> TalkPageModel::approve(QPointer<TalkPageModel> self, ToolBindingPtr binding,
                                         Json arguments) {
    if (!self)
        co_return false;
    auto asking = askToolApproval(self->_view, std::move(binding), std::move(arguments));
    const bool allowed = co_await std::move(asking);
    co_return allowed;
}

// Speaking runs as a task of its own, so a turn can finish and free the input while the reply is
// still being spoken.
void TalkPageModel::speak(const QString& text) {
    run(speakNow(QPointer<TalkPageModel>(this), text));
}

QCoro::Task<void> TalkPageModel::speakNow(QPointer<TalkPageModel> self, QString text) {
    if (!self || !self->state() || !self->state()->attached())
        co_return;
    AppEngine& current = *self->engine();
    const QString voice = current.downloads().ttsVoice();
    // Leaving the page ends what speaks it.
    auto saying = current.speech().say(text, voice, current.speech().voicePath(voice), self->workCancel());
    co_await std::move(saying);
}

// Does nothing outside the caller test, when there is nothing to save, or when this conversation
// was already saved; _saved goes back to false only in start().
void TalkPageModel::save() {
    try {
        if (_mode != kCaller || !canSave() || _saved || !state() || !state()->attached())
            return;
        QString summary;
        Json transcript = Json::array();
        for (int row = 0; row < _turns->count(); ++row) {
            const TalkTurn& turn = _turns->at(row);
            // The first thing the person said becomes the summary; if they said nothing it stays
            // empty.
            if (summary.isEmpty() && turn.who == QLatin1String("you"))
                summary = turn.text;
            transcript.push_back(Json{{"who", turn.who.toStdString()}, {"text", turn.text.toStdString()}});
        }
        AppEngine& current = *engine();
        current.db().insert(QStringLiteral("calls"),
                            DbRow{{QStringLiteral("direction"), QStringLiteral("test")},
                                  {QStringLiteral("name"), QStringLiteral("Test call from this computer")},
                                  {QStringLiteral("number"), QString()},
                                  {QStringLiteral("line"), QStringLiteral("This computer")},
                                  {QStringLiteral("started_at"), current.clock().nowMs()},
                                  {QStringLiteral("duration_s"), 0},
                                  {QStringLiteral("outcome"), QStringLiteral("Test")},
                                  {QStringLiteral("summary"), summary},
                                  {QStringLiteral("transcript"), platform::dumpJsonQ(transcript)}});
        // Set only after the insert went through, so a failed save can be tried again.
        _saved = true;
        emit changed();
        toast(QStringLiteral("Saved to Calls."));
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

// An unknown key or a turn without a call task is ignored.
void TalkPageModel::reviewCall(int key) {
    const TalkTurn* turn = _turns->turn(key);
    if (!turn || !turn->task)
        return;
    // The task is copied into the coroutine, because the turn belongs to a list that start() may
    // clear during the wait.
    run(draftCall(*turn->task));
}

QCoro::Task<void> TalkPageModel::draftCall(Json task) {
    if (!state() || !state()->attached())
        co_return;
    QPointer<AppState> owner(state());
    AppEngine& current = *engine();
    // A missing name is stored as an empty QVariant, while a missing number or goal becomes an
    // empty string.
    const std::optional<QString> to = jsonText(task, "to");
    current.db().insert(
        QStringLiteral("call_tasks"),
        DbRow{{QStringLiteral("to_name"), to ? QVariant(*to) : QVariant()},
              {QStringLiteral("number"), jsonText(task, "number").value_or(QString()).trimmed()},
              {QStringLiteral("goal"), jsonText(task, "goal").value_or(QString())},
              {QStringLiteral("status"), QStringLiteral("draft")},
              {QStringLiteral("created_at"), current.clock().nowMs()}});
    auto logging = current.log(QStringLiteral("Drafted a call to ") + to.value_or(QString()) +
                               QStringLiteral(" from Talk"));
    co_await std::move(logging);
    // Only the application state is used after the wait, so the person still reaches the draft if
    // the page has closed meanwhile.
    if (owner)
        owner->showPage(harlune::ui::PageId::outbound);
}

void TalkPageModel::setUpAi() {
    if (AppState* current = state())
        current->showPage(harlune::ui::PageId::settings);
}

} // namespace harlune::desk

#include "moc_talk_page_model.cpp"
