#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace harlune {

// UK postcodes as callers say them and speech recognisers write them ("s w one a one a a").
class CallPostcode {
public:
    // The refusal a save tool gets when the postcode was not heard in full.
    static const QString kRepeatPostcode;

    // Lower-case words of the text.
    static QStringList words(const QString& text);
    // Spoken symbols read, everything upper-cased, all but A-Z and 0-9 dropped.
    static QString compact(const QString& text);
    // The normalised postcode ("SW1A 1AA"), or none.
    [[nodiscard]] static std::optional<QString> parse(const QString& text);
    // The postcodes inside a longer text, in order of appearance.
    static QStringList candidates(const QString& text);
    // Guards a save tool's arguments: the arguments to use and a refusal, or none when the save may go on.
    // callerTexts are the caller's own words of each turn, oldest first.
    [[nodiscard]] static std::pair<Json, std::optional<QString>>
    checkArgs(const Json& arguments, const QStringList& callerTexts, bool acceptsPostcode);
};

// The text of an argument value as the rules read it: strings as they are, null as "null", others as JSON.
QString argumentText(const Json& value);

} // namespace harlune
