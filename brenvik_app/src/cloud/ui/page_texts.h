#pragma once

// The small texts the business pages share: the sentence of a failure, the list separator, Latin numbers
// inside Persian text and SMS money. Wordings are the views' "en", "fa" and "faDigits"; both Persian
// wordings count as Persian here.

#include "brenvik_app/src/cloud/api_transport.h"

#include <QString>
#include <QtGlobal>

#include <exception>

namespace brenvik {

class SessionView;

// apiErrorText(failure, fallback) comes from api_transport.h: the service's message of an ApiException,
// else the fallback when given, else the transport's sentence.

// The sentence of a failure: the cloud's message of an ApiException, the sentence of any other error that
// carries one for the person (the engine's refusals), else the transport's sentence.
QString failureSentence(const std::exception_ptr& failure);

// "،" in the Persian wordings, else "·"; lists put a blank on each side of it.
QString listSeparator(const QString& wording);
// In the Persian wordings the text with Persian digits between U+2066 and U+2069 (so a number or an
// amount keeps its left-to-right order in right-to-left text); otherwise the text unchanged.
QString persianIsolate(const QString& wording, const QString& text);
// The same for numbers and other left-to-right values the pages show.
QString isolateLtr(const QString& wording, const QString& text);
// isolateLtr in the page state's wording.
QString isolateLtrOf(const SessionView& state, const QString& text);
// "£" and the pence as pounds with exactly two decimals ("£12.34", "£0.05"), through persianIsolate. SMS
// credit and costs are always in pounds.
QString smsMoney(const QString& wording, qint64 pence);

} // namespace brenvik
