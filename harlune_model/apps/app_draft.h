#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace harlune {

// One message of a draft's change chat.
struct DraftMessage {
    QString text{};
    bool mine = false;  // the owner's own message
    bool error = false; // the assistant says it failed to do what was asked
    qint64 at = 0;      // milliseconds since 1970

    // None unless the value is an object with a text "text". "mine" and "error" are true only for the
    // value true; "at" is cut to a whole number, `now` when it is not a number.
    static std::optional<DraftMessage> fromJson(const Json& value, qint64 now);
    // {"text", "mine", "error" only when true, "at"}
    Json toJson() const;

    bool operator==(const DraftMessage&) const = default;
};

// Record ids by table id.
using DraftRows = std::map<QString, std::vector<qint64>>;

// The owner's pending changes of one app's website: its layout, the preview token and revision, the
// change chat, and what the changes stored outside the layout (records, uploaded photos) so that
// confirming or discarding can settle them.
struct AppDraft {
    AppSpec spec{};
    QString token{}; // the preview token
    qint64 rev = 0;  // one more for every change applied
    qint64 started = 0;
    std::vector<DraftMessage> chat{}; // oldest first
    // A photo given to the assistant to look at, waiting for the owner's next request, and what was seen in
    // it.
    std::optional<QString> picture{};
    std::optional<QString> pictureNotes{};
    DraftRows added{};    // records the changes stored
    DraftRows keepOnly{}; // tables a confirmed draft reduces to these records
    // The live site settings when the draft was made: the base of the merge on confirming.
    std::optional<SiteSettings> baseSite{};
    QStringList files{}; // uploaded photos, "/files/<name>"

    // None unless the value is an object with an object "spec" and a text "token". `now` stands in for a
    // missing start time and messages' times.
    static std::optional<AppDraft> fromJson(const Json& value, qint64 now);
    // Keys in a fixed order; optional and empty parts are left out.
    Json toJson() const;
    // An object of arrays: the integer parts of each array's numbers; anything else is empty.
    static DraftRows addedFromJson(const Json& value);

    bool operator==(const AppDraft&) const = default;
};

} // namespace harlune
