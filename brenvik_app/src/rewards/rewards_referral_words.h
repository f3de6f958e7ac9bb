#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantMap>

// The restaurant referral card's texts in every view wording ("en", "fa", "faDigits").
namespace brenvik::referral_words {

// The card's fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text of the card in the wording, by name.
QVariantMap words(const QString& wording);

// "3 restaurants joined", the same wording for every count.
QString joinedLine(const QString& wording, qint64 joined);
// "Earned: approximately £12.50 this month", or without "approximately" when the amount is exact.
QString earnedLine(const QString& wording, qint64 pence, bool rounded);
// The host of a link; empty when it does not read as an address with a host.
QString linkHost(const QString& link);

// The observed results of one referral plan object: the no-results sentence, or the eligible orders and one
// line per outcome, joined with line breaks.
QString restaurantPlanResults(const QString& wording, const Json& plan);

} // namespace brenvik::referral_words
