#pragma once

#include "brenvik_app/src/cloud/business/hub/business_overview.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The words of the websites screen in every view wording ("en", "fa", "faDigits").
namespace brenvik::websites_words {

QString word(const QString& wording, const QString& name);
QVariantMap words(const QString& wording);

// The line under "Your website": the website's host (empty when the link has none or is missing), "On"
// when the link does not parse, or the "Off" sentence; the host isolated in Persian.
QString websiteLine(const QString& wording, const BusinessOverview& overview);
// How many websites the plan allows; none: no limit.
QString limitSentence(const QString& wording, std::optional<int> maxApps);
// The websites switched off for being over the limit; empty for none.
QString overSentence(const QString& wording, int over);

} // namespace brenvik::websites_words
