#pragma once

#include "harlune_apps/site_services/marketing/business_brief.h"
#include "harlune_apps/site_services/marketing/marketing_ai_error.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <set>

namespace harlune {

// The app's language-model function, as the engine hands it to each app server (the engine's appAsk):
// the messages, the usage label and whether a JSON answer is asked for; completes with the model's whole
// answer, or throws what the provider or the time-out threw.
using AppAsk = std::function<QCoro::Task<QString>(QList<ChatMessage> messages, QString usage, bool json)>;

// Writes one short marketing text with the language model: a message to customers ("message": title and
// body), an "instagram" or "facebook" post, or three "ideas" for this week's offer. The model sees only the
// business brief, and every sentence or idea that names a money amount which is not a price of the brief
// is dropped. Keeps no state; nothing is sent or stored.
class MarketingWriter {
public:
    // The result map: {"kind", then "text" | "title", "body" | "ideas": [{"title", "details"}]}; throws
    // MarketingAiError, with the model's own failures worded by errorFor.
    static QCoro::Task<Json> write(AppAsk ask, BusinessBrief brief, QString kind, QString about);

    // The system and user messages for a kind (MarketingAiError for an unknown one).
    static QList<ChatMessage> prompt(const BusinessBrief& brief, const QString& kind, const QString& about);
    // Reads the model's answer: the JSON object from its first "{" to its last "}", its texts clipped and
    // their amounts checked. Throws only MarketingAiError.
    static Json parse(const QString& answer, const QString& kind, const BusinessBrief& brief);

    // The owner's sentence for a failed model call: the allowance one when the failure speaks of a 429, a
    // quota, budget, allowance, limit or too many requests, else "try again in a minute". A leading class
    // name ("RateLimitError: ") is not read. A MarketingAiError keeps its own sentence.
    static MarketingAiError errorFor(const std::exception& error);
    static MarketingAiError errorFor(const QString& text);

    // Whether every money amount written in the text (£8.50, 8,50 GBP, 50p, 8 pounds...) is within 0.006
    // of a known price. Percentages, counts and clock times are no amounts.
    static bool amountsOk(const QString& text, const BusinessBrief& brief);
    static bool amountsOk(const QString& text, const std::set<double>& prices);
    // The text without the sentences amountsOk refuses, its paragraphs kept.
    static QString guard(const QString& text, const BusinessBrief& brief);
    // The text with only the sentences that pass the test, paragraphs kept.
    static QString keepSentences(const QString& text,
                                 const std::function<bool(const QString& sentence)>& test);
    // The menu's prices and large prices and the deals' prices, in currency units.
    static std::set<double> knownPrices(const BusinessBrief& brief);
};

} // namespace harlune
