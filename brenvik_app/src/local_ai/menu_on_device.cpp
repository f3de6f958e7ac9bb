/*
 * Runs the menu import's chat on a LocalAi instance by folding a whole conversation into one
 * generate call. menuOnDevice decides whether that is possible and hands back a function; a call
 * of that function flattens its messages with devicePromptOf and awaits the answer. The instance
 * is held through a QPointer because it may be destroyed while a coroutine is suspended or between
 * two chats.
 */
#include "brenvik_app/src/local_ai/menu_on_device.h"

#include "brenvik_app/src/local_ai/local_ai.h"
#include "brenvik_app/src/local_ai/receipt_reading.h"
#include "platform/json/json_fields.h"

#include <QPointer>

namespace brenvik {

namespace {

// Both parameters are taken by value so that the coroutine frame owns them once the caller has
// moved on.
QCoro::Task<QString> chatOnDevice(QPointer<LocalAi> ai, std::vector<harlune::ChatMessage> messages) {
    DevicePrompt prompt = devicePromptOf(messages);
    if (!ai)
        throw LocalAiException(QStringLiteral("The AI model isn’t loaded."));
    const QString answer =
        co_await ai->generate(prompt.prompt, std::move(prompt.images), 4096, prompt.system);
    co_return platform::fields::trimmed(answer);
}

} // namespace

DevicePrompt devicePromptOf(const std::vector<harlune::ChatMessage>& messages) {
    DevicePrompt result;
    QStringList systems;
    std::vector<const harlune::ChatMessage*> others;
    for (const harlune::ChatMessage& message : messages) {
        if (message.role() == QLatin1String("system"))
            systems.append(message.content());
        else
            others.push_back(&message);
    }
    const QString system = systems.join(QLatin1Char('\n'));
    if (!system.isEmpty())
        result.system = system;
    if (others.size() == 1) {
        result.prompt = others.front()->content();
    } else {
        // User A, assistant B, user C becomes "User: A", "You answered: B", "User: C" with a blank
        // line between them; a role other than assistant counts as User here.
        QStringList lines;
        for (const harlune::ChatMessage* message : others)
            lines.append((message->role() == QLatin1String("assistant") ? QStringLiteral("You answered")
                                                                        : QStringLiteral("User")) +
                         QStringLiteral(": ") + message->content());
        result.prompt = lines.join(QStringLiteral("\n\n"));
    }
    for (const harlune::ChatMessage* message : others) {
        for (const QString& image : message->images())
            result.images.push_back(decodePhoto(image));
    }
    return result;
}

QCoro::Task<std::optional<DeviceChat>> menuOnDevice(LocalAi* given) {
    QPointer<LocalAi> ai(given ? given : &LocalAi::shared());
    co_await ai->ready();
    // The pointer is tested again after each await, since the instance may have gone in the
    // meantime.
    if (ai && ai->device().supported)
        co_await ai->refresh();
    if (!ai || !ai->preferOnDevice() || !ai->canReadPictures())
        co_return std::nullopt;
    DeviceChat chat = [ai](std::vector<harlune::ChatMessage> messages, bool, QString) {
        return chatOnDevice(ai, std::move(messages));
    };
    co_return chat;
}

} // namespace brenvik
