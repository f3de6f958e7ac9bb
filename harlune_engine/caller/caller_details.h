#pragma once

#include "harlune_engine/caller/caller_words.h"
#include "platform/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// The caller's name, postcode and order number, read from what they said on the call.
class CallerDetails {
public:
    // The name the caller gave: an answer to a name question, a Persian "my name is", or a phrase such
    // as "my name is", newest message first.
    static std::optional<QString> nameGiven(const Conversation& conversation);
    // The last order number said, newest text first (Persian and Arabic-Indic digits read).
    static std::optional<QString> orderNumberIn(const QStringList& callerTexts);
    // The last postcode said, upper-cased, spaced as the caller said it.
    static std::optional<QString> details(const QStringList& callerTexts);
};

// A name introduced with "my name is", "this is", "I'm", "it's under" and the like.
std::optional<QString> nameFromWords(const QString& text);

// {"phone", "name", "postcode", "order_number"} for a find-my tool, or none when the caller gave no name,
// postcode or order number. knownNames maps a caller number to the name their record was found under.
std::optional<Json> callerDetails(const Conversation& conversation, const QString& callerNumber,
                                  const QHash<QString, QString>& knownNames);

} // namespace harlune
