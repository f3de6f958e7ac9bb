#pragma once

#include "brenvik_app/src/local_ai/receipt_draft.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace brenvik::receipt_form {

// Typed money to pence: Persian and Arabic-Indic digits read as ASCII, "٫" as the decimal point, "٬", "£",
// "," and white space dropped; halves round away from zero. None for an empty text, a text that is no
// number, or an infinite one.
std::optional<qint64> parsePence(const QString& text);
// Pence as pounds with two decimals, no sign of the currency and no grouping ("12.50"); none is empty.
QString penceText(std::optional<qint64> pence);
// A typed quantity: the trimmed text with ASCII digits as a whole number, anything else 1.
qint64 quantityOf(const QString& text);

// The sum of quantity times price over the items.
qint64 linesPence(const ReceiptDraft& draft);
// The lines plus the fees less the discount (an absent amount counts 0).
qint64 withFeesPence(const ReceiptDraft& draft);
// The receipt's total is given, there is a line, and the sum differs: a warning, never a block.
bool totalMismatch(const ReceiptDraft& draft);

// Why the draft cannot be saved, as its English sentence's name ("noItems", "noAddress", "badDue"); none when
// it can. The first failing check wins.
std::optional<QString> saveProblem(const ReceiptDraft& draft);

// The draft of an order typed in by hand: a delivery with one empty line of quantity 1 at 0.
ReceiptDraft emptyReceiptDraft();

// The "From" choices, {"value", "label"} each: the known platforms, the draft's own platform when it is not
// one of them, and "Choose…" while none is chosen.
QVariantList platformChoices(const QString& draftPlatform, const QString& chosen, const QString& wording);

} // namespace brenvik::receipt_form
