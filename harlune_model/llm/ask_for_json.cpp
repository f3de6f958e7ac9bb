/*
 * Runs a conversation with the model that grows until a reply passes. The system and user messages
 * stay at the front; after a failed try the reply and a complaint about it are appended, so the
 * next try sees its mistakes. The complaint comes from looseJson failing to decode or from the
 * caller's check, and the last one becomes the error text.
 */
#include "harlune_model/llm/ask_for_json.h"

#include "harlune_model/llm/build_error.h"
#include "harlune_model/llm/loose_json.h"

#include <algorithm>

namespace harlune {

namespace {
// Counted in UTF-16 units; it caps what each failed reply adds to the next request.
constexpr qsizetype echoLimit = 3000;
}

QCoro::Task<Json> askForJson(AskFunction ask, QString prompt, AskForJsonOptions options) {
    QList<ChatMessage> messages;
    messages.append(ChatMessage(QStringLiteral("system"),
                                QStringLiteral("You help a non-technical person build a simple app for their "
                                               "business. You answer with one JSON object only: no "
                                               "explanations, no markdown.")));
    messages.append(ChatMessage(QStringLiteral("user"), prompt, options.images));

    QString complaint;
    // At least one try runs even for zero or a negative count, so the throw below always has a
    // complaint to carry.
    const int tries = std::max(1, options.tries);
    for (int attempt = 0; attempt < tries; ++attempt) {
        const QString reply = co_await ask(messages, true, options.model);
        const std::optional<Json> object = looseJson(reply);
        complaint.clear();
        if (!object) {
            complaint = QStringLiteral("That was not valid JSON.");
        } else if (options.check) {
            complaint = options.check(*object).value_or(QString());
        }
        // An empty complaint also means an object was decoded, since a missing one has just set a
        // text; the dereference relies on that.
        if (complaint.isEmpty())
            co_return *object;
        messages.append(ChatMessage(QStringLiteral("assistant"),
                                    reply.size() > echoLimit ? reply.left(echoLimit) : reply));
        messages.append(ChatMessage(QStringLiteral("user"),
                                    complaint + QStringLiteral(" Answer again with only the corrected "
                                                               "JSON object.")));
    }
    throw BuildError(complaint);
}

QCoro::Task<Json> askForJson(AskFunction ask, QString prompt) {
    AskForJsonOptions defaults;
    return askForJson(std::move(ask), std::move(prompt), std::move(defaults));
}

} // namespace harlune
