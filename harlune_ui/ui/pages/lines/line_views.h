#pragma once

#include "harlune_core/services/sip_gateway/sip_line_status.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune::ui {

// A line's settings: its "config" column decoded, or an empty object when the column is missing, is not
// valid JSON or holds anything but an object.
Json lineConfigOf(const Json& row);
// The line's id, or 0 when the row has none that reads as an integer.
qint64 lineIdOf(const Json& row);
// A column in text form: strings as they are, numbers and booleans written out, anything else empty.
QString lineTextOf(const Json& value);

// The name a provider is shown by; none for a provider this build does not know.
std::optional<QString> lineProviderLabel(const QString& provider);

struct LinePillLook {
    QString words;
    // A kit pill tone: "green", "amber", "red", "blue" or "neutral".
    QString tone;
    bool operator==(const LinePillLook&) const = default;
};
// The few words on a line's state; `status` is the sign-in state of a SIP line, when one is known.
LinePillLook linePill(const Json& row, const std::optional<SipLineStatus>& status);

struct SipStatusLook {
    QString text;
    bool failed = false;
    bool operator==(const SipStatusLook&) const = default;
};
// An unknown status reads as a stopped one.
SipStatusLook sipStatusLine(const std::optional<SipLineStatus>& status);

// What the row of one line shows, besides the views that read the model themselves.
struct LineTileView {
    // The provider's first two letters; the SIM icon is used instead when `simIcon`.
    QString logoText;
    bool simIcon = false;
    QString title;
    QString numberLine;
    bool showSipStatus = false;
    bool showInbound = false;
    bool showAnswer = false;
    bool showGateway = false;
    // Empty when no landline or mobile forwards here.
    QString landlineText;
};
LineTileView lineTileView(const Json& row);

} // namespace harlune::ui
