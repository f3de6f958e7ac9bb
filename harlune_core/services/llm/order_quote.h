#pragma once

#include "harlune_core/services/llm/model_target.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform::http {
class HttpClient;
}

namespace harlune {

// Works out the exact total of a caller's food order: a local model matches what the customer orders to a
// numbered price list, and the program prices the matched lines itself, so the assistant reads back sums
// it did not have to add up.
class OrderQuote {
public:
    // The caller's latest words look like a takeaway or delivery order rather than a table booking.
    static bool intent(const QString& words);
    // The sentence with the exact total, or none when there is nothing to quote. Fails on an unreadable
    // answer or after 30 seconds; callers treat a failure like none.
    static QCoro::Task<std::optional<QString>> match(platform::http::HttpClient& client, ModelTarget target,
                                                     std::vector<ChatMessage> messages,
                                                     QStringList priceLines);
    // Prices the model's answer against the lines (the conversation's user messages give the postcode for
    // a delivery fee line); none when nothing could be priced.
    static std::optional<QString> price(const Json& answer, const QStringList& priceLines,
                                        const std::vector<ChatMessage>& messages);
    // The answer format the model is held to.
    static const Json& schema();
};

} // namespace harlune
