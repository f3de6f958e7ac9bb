#pragma once

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/phone_numbers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The texts of the numbers page, the own Twilio account section and the move dialog, in the view wordings
// "en", "fa" and "faDigits" (the Persian text with Persian digits).
namespace brenvik::numbers_texts {

// A fixed text by its name; the name itself when there is none.
QString word(const QString& wording, const QString& name);
// The named text with "%1" replaced by `value`, which keeps its own digits.
QString fill(const QString& wording, const QString& name, const QString& value);

// A London number (+4420 and eight digits) as "+44 20 1234 5678"; any other text unchanged.
QString prettyNumber(const QString& number);
// prettyNumber; in Persian in Persian digits between U+2066 and U+2069.
QString displayNumber(const QString& wording, const QString& number);
// The day, the month's abbreviation and the year; Solar Hijri in Persian.
QString numberDate(const QString& wording, const QDateTime& date);

// The status chip of a number: its text, tone ("green", "red", "amber", "neutral") and lamp ("on", "err",
// "ring" or empty).
struct StatusChip {
    QString text{};
    QString tone{};
    QString lamp{};
};
StatusChip statusChip(const QString& wording, const QString& status);

// The paid-until, renewal or price line of a Brenvik number at `now`.
QString renewalText(const QString& wording, const PhoneNumber& number, const QDateTime& now);

// The answer modes in their order: {"value", "label"} each.
QVariantList answerModes(const QString& wording);

// The lines of a move's details: the first sentence (with "Asked on" when dated), the key and value rows
// ({"key", "label", "value", "selectable"}) of a port, and the closing note.
struct MoveDetails {
    QString sentence{};
    QVariantList rows{};
    QString note{};
};
MoveDetails moveDetails(const QString& wording, const Handover& handover, const QString& number,
                        const QString& businessName);
// "AC…" and the last four characters of a gaining account of at least six; empty otherwise.
QString maskedAccount(const QString& wording, const std::optional<QString>& account);

} // namespace brenvik::numbers_texts
