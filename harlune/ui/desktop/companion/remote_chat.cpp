/*
 * Keeps the conversation in memory and sends the whole of it to the main computer for every reply.
 * _send adds the user's line, marks the model busy and starts sendNow, which adds the assistant's
 * line or a failure line and clears the mark. The page reads shortened copies through messages,
 * while requests are built from the full texts.
 */
#include "harlune/ui/desktop/companion/remote_chat.h"

#include "harlune/ui/desktop/companion/remote_link.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/start_guarded.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>
#include <optional>
#include <utility>

namespace harlune::desk {

Json remoteChatMessages(const std::vector<RemoteChatLine>& conversation) {
    Json messages = Json::array();
    messages.push_back(Json{{"role", "system"}, {"content", RemoteChatModel::systemPrompt}});
    for (const RemoteChatLine& line : conversation) {
        // A failed turn keeps its user line: "hi", a failure, then "again" is sent as system, user
        // "hi", user "again".
        if (line.failure)
            continue;
        messages.push_back(Json{{"role", platform::toStdString(line.role)},
                                {"content", platform::toStdString(line.content)}});
    }
    return messages;
}

RemoteChatModel::RemoteChatModel(QObject* parent)
    : DeskViewModel(parent) {}

void RemoteChatModel::setInput(const QString& input) {
    // Stopping on an equal value keeps a two-way binding with the text field from signalling back
    // and forth.
    if (input == _input)
        return;
    _input = input;
    emit inputChanged();
}

QVariantList RemoteChatModel::messages() const {
    QVariantList list;
    list.reserve(qsizetype(_conversation.size()));
    for (const RemoteChatLine& line : _conversation)
        list.append(QVariantMap{{QStringLiteral("role"), line.role},
                                {QStringLiteral("text"), harlune::ui::shownText(line.content, maxShown)},
                                {QStringLiteral("mine"), line.role == QLatin1String("user")}});
    return list;
}

void RemoteChatModel::append(RemoteChatLine line) {
    _conversation.push_back(std::move(line));
    emit messagesChanged();
}

void RemoteChatModel::_send() {
    const QString text = _input.trimmed();
    // Blank input is left in the field as it is, and so is text typed while a reply is awaited.
    if (text.isEmpty() || _busy)
        return;
    setInput(QString());
    append({QStringLiteral("user"), text, false});
    _busy = true;
    emit busyChanged();
    emit scrollRequested();
    // The request is built after the append, so the new message is its last entry, and _busy is
    // already set, so a second _send returns early.
    run(sendNow(remoteChatMessages(_conversation)));
}

QCoro::Task<void> RemoteChatModel::sendNow(Json messages) {
    QPointer<RemoteChatModel> self(this);
    Json answer;
    std::optional<QString> failure;
    try {
        auto posting = askHost(engine(), QStringLiteral("chat"), Json{{"messages", std::move(messages)}});
        answer = co_await std::move(posting);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    // A reply that comes after the page has closed is dropped along with the conversation.
    if (!self)
        co_return;
    if (failure)
        append({QStringLiteral("assistant"), QStringLiteral("Couldn’t reply: ") + *failure, true});
    else
        append({QStringLiteral("assistant"), answerText(answer, "reply"), false});
    _busy = false;
    emit busyChanged();
    emit scrollRequested();
}

} // namespace harlune::desk

#include "moc_remote_chat.cpp"
