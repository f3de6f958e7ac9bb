// The turn of the chat page: the question, the streamed answer, its tool notes, confirmations and stop.
#include "harlune_ui/ui/pages/chat/chat_turn.h"

#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/chat/chat_turn_notes.h"
#include "harlune_ui/ui/shared/failure_sentence.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcChatPage)

namespace harlune::ui {
namespace {

const QString kChats = QStringLiteral("chats");
const QString kRows = QStringLiteral("chat_messages");
// This must equal the role that chat_turn_notes.cpp looks for, because its readers take a row for
// a tool note by this string alone.
const QString kTurnToolRole = QStringLiteral("tool");

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

std::string utf8(const QString& text) {
    return platform::toStdString(text);
}

// The error is rethrown here only to learn its type: a std::exception gets its own sentence, and
// anything else falls through to the platform's general message.
QString sentenceOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failureSentence(failure);
    } catch (...) {
        return platform::failureMessage(error);
    }
}

// A reply left running on its own: what it gave, and the turn waiting for it, if one still does.
struct HeldReply {
    // Exactly one of `value` and `failure` is filled before `done` turns true, so `done` has to be
    // checked before either is read.
    std::optional<QString> value{};
    std::exception_ptr failure{};
    bool done = false;
    std::coroutine_handle<> waiter{};
};

// Both arguments are taken by value so that they live in this coroutine's frame. It can then run
// to its end after the turn that started it has let go.
QCoro::Task<void> runReply(QCoro::Task<QString> reply, std::shared_ptr<HeldReply> held) {
    try {
        QString value = co_await std::move(reply);
        held->value = std::move(value);
    } catch (...) {
        held->failure = std::current_exception();
    }
    // `done` is set before the waiter is resumed, because resuming runs the waiting turn right
    // here, and a false `done` would be read there as a cancel. Taking the handle out with
    // exchange means that either the reply or the cancel resumes it, not both.
    held->done = true;
    if (std::coroutine_handle<> waiter = std::exchange(held->waiter, {}))
        waiter.resume();
}

// Resumes when the reply is done, or at once when `cancel` fires (the page is going).
struct ReplyOrCancel {
    std::shared_ptr<HeldReply> held;
    QPointer<platform::CancelSource> cancel;
    QMetaObject::Connection watch{};

    // A source that is already cancelled has to be caught here, since its signal has fired and
    // would not wake a waiter that connects later.
    bool await_ready() const noexcept { return held->done || (cancel && cancel->isCancelled()); }
    void await_suspend(std::coroutine_handle<> waiter) {
        held->waiter = waiter;
        if (!cancel)
            return;
        // The slot holds the shared reply state and not this awaiter, which lives in the frame of
        // the coroutine being resumed and may be gone by the time the slot returns.
        std::shared_ptr<HeldReply> waiting = held;
        watch = QObject::connect(cancel.data(), &platform::CancelSource::cancelled, [waiting] {
            if (std::coroutine_handle<> resumed = std::exchange(waiting->waiter, {}))
                resumed.resume();
        });
    }
    // After a normal reply the connection is dropped, so a later cancel has no waiter to look for.
    void await_resume() { QObject::disconnect(watch); }
};

// The assistant's reply, or nothing once the page's work is cancelled first: the page then lets go of the
// turn at once, and the engine's turn, which it does not stop, ends on its own.
QCoro::Task<std::optional<QString>> replyUnlessCancelled(QCoro::Task<QString> reply,
                                                         QPointer<platform::CancelSource> cancel) {
    auto held = std::make_shared<HeldReply>();
    // The returned task is dropped on purpose: a QCoro task starts when it is called and goes on
    // without its handle. What it gives is reached through `held`.
    runReply(std::move(reply), held);
    ReplyOrCancel settled{held, cancel};
    co_await settled;
    // Waking with `done` still false can only mean that the cancel came first. If the reply had
    // ended by then, its value or its error is used even when the source is cancelled too.
    if (!held->done)
        co_return std::nullopt;
    if (held->failure)
        std::rethrow_exception(held->failure);
    std::optional<QString> value = held->value;
    co_return value;
}

} // namespace

// A send goes through fixed stages: end the running turn, make the chat if there is none, show the
// question and an empty answer row, store the question, ask the engine, then let finish() store
// the answer. Each co_await may resume after the page was destroyed or the turn replaced, so
// `self`, and later the turn number, is checked before members are touched again.
QCoro::Task<void> ChatPageModel::send() {
    if (!_model)
        co_return;
    QPointer<ChatPageModel> self(this);
    const QList<PickedPhoto> pictures = _input.pictures();
    QString question = _input.text().trimmed();
    // Pictures without words still need a question for the model and for the chat's title, so a
    // label that counts them stands in. With neither words nor pictures nothing is sent.
    if (question.isEmpty() && !pictures.isEmpty())
        question = _labels.askAboutPictures(int(pictures.size()));
    if (question.isEmpty())
        co_return;
    // Waiting for stop() lets the old turn's notes and answer be written before the new question
    // gets its row.
    if (_busy) {
        auto stopping = stop();
        co_await std::move(stopping);
        if (!self || !_model)
            co_return;
    }
    if (!_model->aiReady()) {
        _model->toast(_labels.setUpAi);
        co_return;
    }
    setTalk(false);
    // The text is kept untrimmed, just as it was typed, so that a failed store can put it back
    // unchanged.
    const QString typed = _input.text();
    _input.setText(QString());
    // One time serves the new chat's row, the question's row and the start shown for the turn, so
    // the three agree however long the inserts take.
    const qint64 sentAt = nowMs();

    if (!_chatId) {
        // A second send while the chat is being made would make a second chat.
        if (_creating) {
            _input.setText(typed);
            co_return;
        }
        _creating = true;
        const std::optional<User>& user = _model->user();
        QString model = _model->modelLabel();
        if (_model->usingOllama()) {
            // The model picked on this page wins over the app's setting. If the one chosen is
            // empty, the general model label stays.
            std::optional<QString> chosen = _picked;
            if (!chosen)
                chosen = _model->llmModel();
            if (chosen && !chosen->isEmpty())
                model = *chosen;
        }
        const Json row{{"user_id", user ? Json(user->id) : Json()},
                       {"title", utf8(chatTitleOf(question))},
                       {"model", utf8(model)},
                       {"updated_at", sentAt}};
        // The error is carried out of the try block, so the check that the page still exists comes
        // before any member is used to report it.
        std::exception_ptr failure;
        try {
            auto creating = _model->db().insert(kChats, row);
            const qint64 id = co_await std::move(creating);
            if (self)
                _chatId = id;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        _creating = false;
        if (failure) {
            // Nothing was stored: the question goes back into the input.
            qCWarning(lcChatPage) << "Creating a chat failed:" << sentenceOf(failure);
            _input.setText(typed);
            if (_model)
                _model->toast(sentenceOf(failure));
            co_return;
        }
    }
    setOpenBy(_chatId);
    _feed.currentId = QString::number(*_chatId);
    launch(loadChats());

    _startedAt = QDateTime::fromMSecsSinceEpoch(sentAt);
    _status = _labels.thinking;
    _plan.clear();
    _agents.clear();
    QStringList images;
    for (const PickedPhoto& picture : pictures)
        images << QString::fromLatin1(picture.bytes.toBase64());
    const QDateTime now = QDateTime::currentDateTime();
    // The rows are remembered by key and not by number, because tool notes inserted above the
    // answer shift the row numbers.
    const QString questionKey = _messages.append(ChatMessage(QStringLiteral("user"), question, images), now);
    auto turn = std::make_shared<Turn>();
    // The number is the turn's ticket. If `_turn` was 4, this turn is 5; once stop() raises
    // `_turn` to 6, everything that still arrives with 5 is dropped.
    turn->number = ++_turn;
    turn->chatId = *_chatId;
    turn->answerKey = _messages.append(ChatMessage(QStringLiteral("assistant"), QString()), now);
    _pending = turn;
    _lastAsked = question;
    _busy = true;
    _input.takePictures();
    _input.setBusy(true);
    Q_EMIT changed();

    // The stored row says only how many pictures were sent. The pictures themselves stay in the
    // message held in memory, which is the one the engine gets.
    QString stored = question;
    if (!pictures.isEmpty())
        stored += QStringLiteral("\n\n") + _labels.picturesSent(int(pictures.size()));
    std::exception_ptr failure;
    try {
        auto storing = _model->db().insert(
            kRows,
            Json{{"chat_id", turn->chatId}, {"role", "user"}, {"content", utf8(stored)}, {"at", sentAt}});
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        failTurn(turn, questionKey, typed, sentenceOf(failure));
        co_return;
    }
    Q_EMIT scrollToEndRequested();
    // The turn may have been stopped while its question was being stored. stop() then sees to its
    // answer, so the engine is not asked at all.
    if (turn->number != _turn)
        co_return;

    // engineMessages() leaves tool rows out, so what earlier tools answered reaches the model as
    // these system notes instead. No tool of this turn has run yet, so they all come from before
    // it.
    QList<ChatMessage> earlier;
    for (const QString& note : earlierNotes(_messages.messages()))
        earlier << ChatMessage(QStringLiteral("system"), note);
    AgentReplyRequest request;
    request.messages = engineMessages(turn->answerKey);
    request.earlier = std::move(earlier);
    request.excludeFile = QStringLiteral("chat-%1.md").arg(turn->chatId);
    request.conversation = QStringLiteral("chat:%1").arg(turn->chatId);
    request.sticky = true;
    // The callbacks hold the number and a guarded pointer instead of `this`, because the engine's
    // turn can go on after the page is gone or has moved to another turn.
    const int number = turn->number;
    request.onText = [self, number](QString text) {
        if (self)
            self->onText(number, text);
    };
    request.onEvent = [self, number](ToolEvent event) {
        if (self)
            self->onEvent(number, event);
    };
    request.confirm = [self, number](ToolBinding binding, Json args) {
        return confirmFor(self, number, std::move(binding), std::move(args));
    };
    QString reply;
    failure = nullptr;
    try {
        auto answering = replyUnlessCancelled(_model->agentReply(std::move(request)), _work.cancelSource());
        std::optional<QString> answered = co_await std::move(answering);
        // The page is going: nothing of it is touched any more.
        if (!answered)
            co_return;
        reply = *answered;
    } catch (...) {
        failure = std::current_exception();
    }
    // A stopped turn already has its final text from stop(), so a late reply or error must not
    // overwrite it.
    if (!self || turn->number != _turn)
        co_return;
    if (failure) {
        qCWarning(lcChatPage) << "The answer failed:" << sentenceOf(failure);
        // Text that was streamed before the error is kept as the answer. The error's sentence is
        // shown only when there is none.
        if (turn->answer.trimmed().isEmpty())
            reply = _labels.couldNotReply(sentenceOf(failure));
        else
            reply = turn->answer;
    } else if (reply.trimmed().isEmpty()) {
        // A model may call tools and then say nothing. The nearest result among the notes right
        // above the answer is then shown, and the "no answer" label only if there is none.
        reply =
            lastToolResult(_messages.messages(), _messages.rowOf(turn->answerKey)).value_or(_labels.noAnswer);
    }
    turn->answer = reply;
    _messages.setContent(turn->answerKey, reply);
    auto finishing = finish(turn);
    co_await std::move(finishing);
}

// Undoes what send() showed when the question could not be stored: both rows go and the input is
// usable again. A chat made for this question stays open, so the next send goes into it.
void ChatPageModel::failTurn(const std::shared_ptr<Turn>& turn, const QString& questionKey,
                             const QString& typed, const QString& sentence) {
    qCWarning(lcChatPage) << "Storing the question failed:" << sentence;
    // Raising the number makes the turn stale, so nothing that carries its old number is taken any
    // more.
    ++_turn;
    _messages.removeAt(_messages.rowOf(turn->answerKey));
    _messages.removeAt(_messages.rowOf(questionKey));
    if (_pending == turn)
        _pending.reset();
    _busy = false;
    _status.clear();
    _input.setBusy(false);
    // Text typed while the store was running is newer and is not overwritten.
    if (_input.text().isEmpty())
        _input.setText(typed);
    Q_EMIT changed();
    if (_model)
        _model->toast(sentence);
}

// Builds the conversation for the engine: the system message, then the rows in order without tool
// notes and without the answer being filled. A question, a note and the open answer thus become
// the system message and the question.
QList<ChatMessage> ChatPageModel::engineMessages(const QString& answerKey) const {
    QList<ChatMessage> list{chatSystemMessage(appName())};
    for (int row = 0; row < _messages.count(); ++row)
        if (_messages.keyAt(row) != answerKey && _messages.at(row).role() != kTurnToolRole)
            list << _messages.at(row);
    return list;
}

void ChatPageModel::onText(int number, const QString& text) {
    if (number != _turn || !_pending)
        return;
    // `text` is the whole answer so far, not the latest piece, so it replaces the content instead
    // of being added to it.
    _pending->answer = text;
    _messages.setContent(_pending->answerKey, text);
    // The status is compared first so that changed() goes out once when writing begins and not
    // again for each piece of text.
    if (!text.isEmpty() && _status != _labels.writing) {
        _status = _labels.writing;
        Q_EMIT changed();
    }
    Q_EMIT scrollToEndRequested();
}

// Two tool names steer the page itself: `update_plan` replaces the plan, and `delegate` reports on
// a helper. Any other event becomes a tool note that is shown and stored.
void ChatPageModel::onEvent(int number, const ToolEvent& event) {
    if (number != _turn || !_pending)
        return;
    const QString fn = event.binding ? event.binding->fnName : QString();
    const Json& args = event.args;
    if (fn == QStringLiteral("update_plan")) {
        // For arguments that are no object, `steps` equals end(), so a missing or malformed list
        // empties the plan instead of throwing.
        const auto steps = args.is_object() ? args.find("steps") : args.end();
        _plan =
            steps != args.end() && steps->is_array() ? platform::toVariant(*steps).toList() : QVariantList{};
        Q_EMIT changed();
        return;
    }
    if (fn == QStringLiteral("delegate")) {
        if (!args.is_object())
            return;
        const QString name = args.contains("agent") ? platform::stringOf(args["agent"]) : QString();
        QVariantMap agent{
            {QStringLiteral("state"),
             args.contains("state") ? platform::toVariant(args["state"]) : QVariant()},
            {QStringLiteral("ms"), args.contains("ms") ? platform::toVariant(args["ms"]) : QVariant()}};
        // A helper keeps the place where it first appeared, and later events replace its state
        // there. If A is done and B is working, the list still reads A, B and the status counts
        // one.
        auto it = std::find_if(_agents.begin(), _agents.end(),
                               [&](const auto& entry) { return entry.first == name; });
        if (it == _agents.end())
            _agents.append({name, agent});
        else
            it->second = agent;
        const auto working = std::count_if(_agents.cbegin(), _agents.cend(), [](const auto& entry) {
            return entry.second.value(QStringLiteral("state")).toString() == QStringLiteral("working");
        });
        _status = _labels.helpersWorking(int(working));
        Q_EMIT changed();
        return;
    }
    const QString note = toolNoteJson(event, _labels);
    // The note goes above the answer row, so the answer stays last and lastToolResult() finds the
    // turn's notes by walking up from it.
    _messages.insertBefore(_messages.rowOf(_pending->answerKey), ChatMessage(kTurnToolRole, note),
                           QDateTime::currentDateTime());
    _status = _labels.usedTools(usedToolNames(_messages.messages()).join(QStringLiteral(", ")));
    Q_EMIT changed();
    launch(storeNote(_pending, note));
    Q_EMIT scrollToEndRequested();
}

// The turn is held by shared pointer, so its counter can still be lowered after the page is gone.
// The insert's error is passed on to whoever launched the task.
QCoro::Task<void> ChatPageModel::storeNote(std::shared_ptr<Turn> turn, QString note) {
    QPointer<ChatPageModel> self(this);
    QPointer<AppModel> model = _model;
    // This runs before the first suspension, so the write is already counted when the call returns
    // and finish() cannot miss it.
    ++turn->writes;
    std::exception_ptr failure;
    try {
        auto storing = model->db().insert(
            kRows,
            Json{{"chat_id", turn->chatId}, {"role", "tool"}, {"content", utf8(note)}, {"at", nowMs()}});
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The count goes down on failure as well, and before the signal, because finish() reads it
    // again as soon as it wakes. Otherwise one failed note would keep the answer waiting for good.
    --turn->writes;
    if (self)
        Q_EMIT self->noteStored();
    if (failure)
        std::rethrow_exception(failure);
}

// Stands between the engine and the page, so that a tool asking for leave after the page has gone
// is refused instead of reaching a destroyed object.
QCoro::Task<bool> ChatPageModel::confirmFor(QPointer<ChatPageModel> page, int number, ToolBinding binding,
                                            Json args) {
    if (!page)
        co_return false;
    auto asking = page->confirm(number, std::move(binding), std::move(args));
    const bool allowed = co_await std::move(asking);
    co_return allowed;
}

QCoro::Task<bool> ChatPageModel::confirm(int number, ToolBinding binding, Json args) {
    // A stopped or replaced turn never runs a tool.
    if (number != _turn)
        co_return false;
    QPointer<ChatPageModel> self(this);
    // An asker that has been set takes the place of the dialog.
    auto asking = _asker ? _asker(std::move(binding), std::move(args))
                         : askInDialog(std::move(binding), std::move(args));
    const bool allowed = co_await std::move(asking);
    // The number is compared a second time because the turn may have been stopped while the
    // question was open. A "yes" given after that does not run the tool.
    co_return allowed&& self&& number == self->_turn;
}

QCoro::Task<bool> ChatPageModel::askInDialog(ToolBinding binding, Json args) {
    if (!_view)
        co_return false;
    const QString tool = binding.tool.title() && !binding.tool.title()->isEmpty() ? *binding.tool.title()
                                                                                  : binding.tool.name();
    // The arguments are shown indented by two spaces. Invalid UTF-8 in them is replaced, as dump()
    // would otherwise throw and the dialog would not open.
    const QVariantMap properties{
        {QStringLiteral("title"), _labels.allowTitle},
        {QStringLiteral("heading"), binding.serverName + QStringLiteral(" › ") + tool},
        {QStringLiteral("description"), binding.tool.description()},
        {QStringLiteral("argsText"),
         platform::toQString(args.dump(2, ' ', false, Json::error_handler_t::replace))},
        {QStringLiteral("body"), _labels.allowBody},
        {QStringLiteral("dontAllowText"), _labels.dontAllow},
        {QStringLiteral("allowText"), _labels.allow}};
    auto dialog = showOverlayDialog(_view, QUrl(QStringLiteral("qrc:/Harlune/Ui/Chat/ChatConfirmDialog.qml")),
                                    properties);
    const QVariant answer = co_await std::move(dialog);
    // Only a real boolean true allows the tool. A dialog that ends with any other kind of value
    // counts as a refusal.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

QCoro::Task<void> ChatPageModel::stop() {
    if (!_busy || !_pending)
        co_return;
    // The number is raised before anything else, so text, events and the reply still on their way
    // to send() no longer match and leave the stopped answer alone.
    ++_turn;
    std::shared_ptr<Turn> turn = _pending;
    // What has been written so far is kept, with the "stopped" label in underscores below it. With
    // no text yet, the label alone is the answer.
    turn->answer = turn->answer.isEmpty()
                       ? _labels.stopped
                       : turn->answer + QStringLiteral("\n\n_") + _labels.stopped + QStringLiteral("_");
    _messages.setContent(turn->answerKey, turn->answer);
    auto finishing = finish(turn);
    co_await std::move(finishing);
}

// The common end of a turn, reached from send() with the full answer and from stop() with the cut
// one. It stores the answer, refreshes the memory and the chat list, and then frees the page for
// the next question.
QCoro::Task<void> ChatPageModel::finish(std::shared_ptr<Turn> turn) {
    QPointer<ChatPageModel> self(this);
    QPointer<AppModel> model = _model;
    // noteStored comes once per note, whichever it was, so the count is checked again after every
    // signal. With two notes open the loop waits twice, and the answer's row comes after both.
    while (self && turn->writes > 0) {
        auto written = qCoro(this, &ChatPageModel::noteStored);
        co_await std::move(written);
    }
    if (!self || !model)
        co_return;
    std::exception_ptr failure;
    try {
        auto storing = model->db().insert(kRows, Json{{"chat_id", turn->chatId},
                                                      {"role", "assistant"},
                                                      {"content", utf8(turn->answer)},
                                                      {"at", nowMs()}});
        co_await std::move(storing);
        auto touching = model->db().update(kChats, turn->chatId, Json{{"updated_at", nowMs()}});
        co_await std::move(touching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !model)
        co_return;
    if (!failure) {
        // The title in the loaded chat list wins. The last question serves while that list has no
        // row with a title for this chat.
        QString title = _lastAsked;
        for (const Json& row : std::as_const(_chats))
            if (row.is_object() && row.value("id", Json()) == Json(turn->chatId) && row.contains("title") &&
                row["title"].is_string())
                title = platform::stringOf(row["title"]);
        QList<ChatMessage> remembered;
        // `_messages` belongs to the chat that is open, so its rows are taken only if that is
        // still this turn's chat.
        if (_chatId == turn->chatId)
            for (const ChatMessage& message : _messages.messages())
                if (message.role() != kTurnToolRole)
                    remembered << message;
        _work.start(model->rememberChat(QString::number(turn->chatId), title, remembered));
        warm();
        auto reload = loadChats();
        co_await std::move(reload);
        if (!self)
            co_return;
    }
    // A turn that began during the waits above has its own busy state, which must not be cleared
    // here.
    if (_pending == turn) {
        _pending.reset();
        _busy = false;
        _status.clear();
        _input.setBusy(false);
        Q_EMIT changed();
        Q_EMIT focusInputRequested();
    }
    // By now the page is free again even though the store failed. The answer stays on screen and
    // the user gets the reason.
    if (failure) {
        qCWarning(lcChatPage) << "Storing the answer failed:" << sentenceOf(failure);
        model->toast(sentenceOf(failure));
    }
}

} // namespace harlune::ui
