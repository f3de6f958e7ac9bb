#pragma once

#include "brenvik_app/src/cloud/settings/ai/ai_records.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace brenvik {

// The money texts of the AI pages, from an amount in pence that may hold fractions of a penny: "under 1p"
// for an amount above 0 and below half a penny, "£0.00" for 0, otherwise rounded to whole pence (halves
// away from zero): "45p" below a pound either way, "£12" for whole pounds, "£12.50" otherwise.
QString penceText(double pence);
// penceText in English; in the Persian wordings "کمتر از ۱ پنس" below half a penny, pounds in a
// left-to-right isolate with Persian digits, and pence as Persian digits and the Persian word in a
// right-to-left isolate.
QString pencePerUnitText(const QString& wording, double pence);

// isolateLtr (the Persian digits between U+2066 and U+2069 of the Persian wordings) is in page_texts.h.
// "·", or "،" in the Persian wordings.
QString aiListSeparator(const QString& wording);
// The label of a "2026-03" month: "March 2026" in English; in Persian the month's span in Solar Hijri dates
// (its first day as day and month, " – ", its last day as day, month and year). Any other text unchanged.
QString monthText(const QString& wording, const QString& month);
// What became of an earlier month's AI bill ("paid", "failed", ...); an unknown status as it is.
QString aiBillStatusText(const QString& wording, const QString& status);

// "1 call" / "n calls" for the purposes "call" and "call_minutes", "1 use" / "n uses" for others.
QString purposeUsesText(const QString& wording, const QString& purpose, qint64 uses);
// One map per purpose row, in the given order: "purpose", "label", "uses" (purposeUsesText) and
// "amount" ("In your minutes" when included, else pencePerUnitText of the charges).
QVariantList purposeRowTexts(const QString& wording, const std::vector<AiPurposeRow>& rows);

} // namespace brenvik
