#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {

// The words of order claims. `wording` is the view wording ("en", "fa" or "faDigits"); every Persian
// wording picks the Persian twin.

// A claim reason code as a word; an unknown code as sent.
QString claimReasonWord(const QString& wording, const QString& code);
// A claim status code as a word; an unknown code through orderStatusWord (unchanged in English).
QString claimStatusWord(const QString& wording, const QString& code);
// A claim event kind as a word; an unknown kind through orderStatusWord.
QString claimEventWord(const QString& wording, const QString& kind);
// An ISO time in local time: "5 Mar 2026, 09:07" in English, the Solar Hijri date and time with Persian
// digits in Persian; a text that is no ISO time comes back unchanged.
QString claimTimeText(const QString& time, const QString& wording);
// A fixed text of the claims views by its English form; an unknown text comes back as it is.
QString claimText(const QString& english, const QString& wording);
// A text or number field of a claim object as text; empty for anything else or a missing key.
QString claimField(const Json& object, const char* key);
// "amount_pence" in "currency" (missing: 0 and "gbp") with two decimals; held left to right with Persian
// digits in Persian.
QString claimAmountText(const Json& claim, const QString& wording);
// Text from outside put into a line of ours: when it holds direction marks or overrides it is held between
// U+2068 and U+2069, so it cannot reorder the rest of the line; otherwise unchanged.
QString claimIsolated(const QString& text);
// Whether the wording is one of the Persian ones.
bool isClaimsPersian(const QString& wording);

} // namespace brenvik
