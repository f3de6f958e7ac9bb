#pragma once

// A conversation whose answers the test gives: queued or held lists (to make loads overlap and answer in any
// order), sends that answer, fail or wait, a failing mark-read, voice notes to download. What the page asked
// for is kept for the test to check. The kinds of conversation (manager side, driver side, order chat) keep
// their keys and sides; only the calls are scripted.

#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>
#include <QObject>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brenvik::drivers_testing {

// One answer of a list call: the messages, or the sentence it fails with.
struct ScriptedListAnswer {
    std::vector<ChatMessage> messages{};
    QString failure{};
};

// One held call's door: opened once, when the test releases that call.
class ScriptedChatGate : public QObject {
    Q_OBJECT
public:
    bool open = false;
    void release() {
        open = true;
        emit opened();
    }

signals:
    void opened();
};

class ChatScript : public QObject {
    Q_OBJECT
public:
    // Lists answer `listed` unless an answer is queued; with `holdLists` each waits for releaseList(n).
    std::vector<ChatMessage> listed{};
    std::deque<ScriptedListAnswer> queuedLists{};
    bool holdLists = false;
    // Sends answer a message with the next id (or `sendAnswer`); with `holdSends` each waits for
    // releaseSend(n); `sendFailure` makes them fail.
    bool holdSends = false;
    QString sendFailure{};
    std::optional<ChatMessage> sendAnswer{};
    qint64 nextId = 1000;
    bool driverSide = false;
    QString markReadFailure{};
    QByteArray voiceBytes = QByteArrayLiteral("note");
    QString voiceFailure{};

    int lists = 0;
    int markReads = 0;
    int sends = 0;
    std::vector<QString> sentTexts{};
    std::vector<std::pair<OrderRef, QString>> sentAbout{};
    std::vector<std::pair<QByteArray, std::chrono::microseconds>> sentVoices{};
    std::vector<qint64> voicesAsked{};

    void releaseList(int call, ScriptedListAnswer answer) {
        _lists[call] = std::move(answer);
        gate(QStringLiteral("list"), call).release();
    }
    void releaseSend(int call) { gate(QStringLiteral("send"), call).release(); }

    QCoro::Task<std::vector<ChatMessage>> list() {
        const int call = ++lists;
        ScriptedListAnswer answer{listed, {}};
        if (holdLists) {
            ScriptedChatGate* door = &gate(QStringLiteral("list"), call);
            if (!door->open)
                co_await qCoro(door, &ScriptedChatGate::opened);
            answer = _lists[call];
        } else if (!queuedLists.empty()) {
            answer = std::move(queuedLists.front());
            queuedLists.pop_front();
        }
        if (!answer.failure.isEmpty())
            throw platform::UserError(answer.failure);
        co_return answer.messages;
    }
    QCoro::Task<void> markRead() {
        ++markReads;
        if (!markReadFailure.isEmpty())
            throw platform::UserError(markReadFailure);
        co_return;
    }
    QCoro::Task<ChatMessage> sent(QString body, QString kind = QStringLiteral("text"),
                                  std::optional<OrderRef> order = std::nullopt) {
        const int call = ++sends;
        if (holdSends) {
            ScriptedChatGate* door = &gate(QStringLiteral("send"), call);
            if (!door->open)
                co_await qCoro(door, &ScriptedChatGate::opened);
        }
        if (!sendFailure.isEmpty())
            throw platform::UserError(sendFailure);
        if (sendAnswer)
            co_return *sendAnswer;
        ChatMessage message;
        message.id = ++nextId;
        message.fromDriver = driverSide;
        message.kind = kind;
        message.body = body;
        message.at = QDateTime::currentDateTime();
        message.order = order;
        co_return message;
    }
    QCoro::Task<QByteArray> voice(qint64 id) {
        voicesAsked.push_back(id);
        if (!voiceFailure.isEmpty())
            throw platform::UserError(voiceFailure);
        co_return voiceBytes + QByteArray::number(id);
    }

private:
    ScriptedChatGate& gate(const QString& kind, int call) {
        std::unique_ptr<ScriptedChatGate>& door = _gates[{kind, call}];
        if (!door)
            door = std::make_unique<ScriptedChatGate>();
        return *door;
    }

    std::map<int, ScriptedListAnswer> _lists{};
    // Kept until the script goes: a gate is never deleted while its signal runs.
    std::map<std::pair<QString, int>, std::unique_ptr<ScriptedChatGate>> _gates{};
};

// One kind of conversation (ManagerSideChat, DriverSideChat, DriverOrderChat) answering from a script.
template <typename Kind>
class ScriptedChatOf : public Kind {
public:
    template <typename... Args>
    ScriptedChatOf(std::shared_ptr<ChatScript> scripted, ControlApi& api, Args&&... args)
        : Kind(api, std::forward<Args>(args)...)
        , script(std::move(scripted)) {
        this->script->driverSide = this->isDriverSide();
    }

    QCoro::Task<std::vector<ChatMessage>> list() override { return script->list(); }
    QCoro::Task<ChatMessage> send(QString text) override {
        script->sentTexts.push_back(text);
        return script->sent(text);
    }
    QCoro::Task<ChatMessage> sendAbout(OrderRef order, QString text) override {
        script->sentAbout.emplace_back(order, text);
        return script->sent(text.trimmed(), QStringLiteral("text"), order);
    }
    QCoro::Task<void> markRead() override { return script->markRead(); }
    QCoro::Task<ChatMessage> sendVoice(QByteArray audio, std::chrono::microseconds length) override {
        script->sentVoices.emplace_back(audio, length);
        return script->sent(QString(), QStringLiteral("voice"));
    }
    QCoro::Task<QByteArray> voice(qint64 messageId) override { return script->voice(messageId); }

    std::shared_ptr<ChatScript> script;
};

// A message as the conversation reads it.
inline ChatMessage scriptedMessage(qint64 id, bool fromDriver, QString body = QStringLiteral("Hello")) {
    ChatMessage message;
    message.id = id;
    message.fromDriver = fromDriver;
    message.body = std::move(body);
    message.at = QDateTime::currentDateTime();
    return message;
}

} // namespace brenvik::drivers_testing
