#pragma once

#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_model/llm/ask_for_json.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// Reads photos of one receipt (base64 JPEG, in the order given) with one request to the vision model
// named `model`, and the answer into a draft. Failures of `ask` pass up unchanged; an answer that holds
// no object is a draft that says so.
QCoro::Task<ReceiptDraft> readReceiptPhotos(QStringList images, AskFunction ask, ReceiptMenu menu,
                                            QString model);

// The user text of the request for `photos` photos.
QString receiptPrompt(int photos);

// The model's answer as a draft: prices summed here, doubts written into its problems.
ReceiptDraft parseReceiptAnswer(const QString& answer, const ReceiptMenu& menu);

// A price as printed ("£12.50", "(2.00)", "1.234,56", "50p", "FREE") in whole pence, negative for a
// printed minus; none for what is no price, including amounts beyond kReceiptMaxPence.
std::optional<qint64> receiptPence(const Json& value);

// The first JSON object in a model's answer: inside a fenced block when there is one, with curly quotes
// and trailing commas forgiven. Work is bounded by the length of the text.
std::optional<Json> jsonObjectIn(const QString& text);

// The position of the brace closing the "{" at `start`, or -1; braces inside strings do not count.
qsizetype closingBrace(const QString& text, qsizetype start);

} // namespace harlune
