#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_engine/caller/canned_lines.h"

#include <QString>

#include <optional>

namespace harlune {

// The words the assistant opens a call with: the recording notice, the greeting when the assistant only
// takes a message, and a greeting that names a caller whose first name is known.
class Greeting {
public:
    // "This call may be recorded." by language, "en" as the fallback.
    static const CannedLines& recordingNotice();
    // The greeting with a space and the notice in the language appended when recording is on.
    static QString withNotice(const QString& greeting, bool recording, const QString& lang);

    // "Hi, this is <agent>. Sorry, nobody can come to the phone ..." for the agent answering the room
    // ("Duz" without one), with the recording notice when recording is on.
    static QString messageGreeting(const std::optional<DbRow>& agent, bool recording, const QString& lang);

    // A first name fit for a greeting: the first word of the text, 2 to 20 Latin letters, not a placeholder
    // such as "Guest"; its first letter upper-cased.
    static std::optional<QString> firstNameOf(const std::optional<QString>& text);
    // The first name on the caller's account: no account lookup is connected, so there is none.
    static std::optional<QString> callerAccountName();
    // "Hello! Thanks for calling." with "Sam" gives "Hello Sam, thanks for calling."; a greeting without a
    // greeting word gets "Hi Sam! " in front.
    static QString greetByName(const QString& greeting, const QString& name);
};

} // namespace harlune
