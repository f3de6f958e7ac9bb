#pragma once

// The rules of the section home and its order cards that do not depend on the view: when a status is
// finished, the tone of a status, the age of a record, the statuses a card offers next, and when columns
// stand side by side. Records are the engine's order and booking maps.

#include "brenvik_wire/order_acceptance.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// Whether a status ends an order for the section: done, served, collected, delivered, cancelled,
// finished, no-show or seated; for the kitchen also ready and out for delivery. Matched in any case:
// the engine writes its statuses capitalised ("Collected").
bool isFinishedStatus(const QString& section, const QString& status);

enum class OrderTone { red, amber, green, blue };
// "red", "amber", "green" or "blue".
QString toneName(OrderTone tone);
// Red for a cancel-like status, amber for a refund, green when finished for the kitchen, blue when not
// the first status, else amber.
OrderTone orderTone(const QString& status, bool first);

// How old a record is, from its "created" text ("2026-03-21 10:30"): "just now" under a minute, the
// number of minutes under an hour, else (and for a time in the future, or a text that is no date) the
// time of day after the last blank, in local digits.
QString orderAge(const QString& wording, const QString& created, const QDateTime& now);

// A text from outside without the bidirectional embedding, override and isolate controls, which could
// make a name or note read other than it is written.
QString withoutBidiControls(const QString& text);

// The record's keys read leniently (bidirectional controls taken out): the text form of a value, and a flag
// that is true only when exactly true.
QString recordText(const Json& record, const char* key);
bool recordFlag(const Json& record, const char* key);
// The "id" as text, as the card's keys and the busy mark name it.
QString recordIdText(const Json& record);
// The acceptance state: "waiting", "payment", or "none" for anything else.
QString acceptanceState(const Json& record);
// The record's "acceptance" as the wire reads it (no text "label": none); a status word of the wrong kind
// reads as none too.
OrderAcceptance recordAcceptance(const Json& record);

// Cancelled, refunded, declined, rejected or refused; or its payment refunded.
bool isClosedRecord(const Json& record);
// Waits for the business's answer or the customer's payment.
bool isAwaitingRecord(const Json& record);
// The statuses the card can move the record to: none when closed or awaiting; every other listed status
// when the current one is not listed; else the listed statuses after it.
QStringList nextStatuses(const Json& record, const QStringList& statuses);
// The next statuses with the cancel-like ones last, each part in list order.
QStringList orderActions(const Json& record, const QStringList& statuses);

// A delivery order (its "type" names delivery).
bool isDeliveryRecord(const Json& record);
// At a table: its "type" names a table, dining in or eating in.
bool isAtTable(const Json& record);
// The customer's phone: "phone" when not blank, else the first details pair labelled phone, mobile,
// telephone, customer phone or customer mobile.
QString customerPhone(const Json& record);

// Whether n columns stand side by side in the width: 340 each with gaps of 16.
bool columnsSideBySide(int columns, double width);

} // namespace brenvik
