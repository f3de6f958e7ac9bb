#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace harlune::ui {

// What the calls pages draw from stored rows. Columns may be missing, null or of the wrong type (rows come
// from the engine's database and, on a remote engine, over the wire): each falls back to its empty form.

// The value of a column: a string as it is, a number or a flag in its text form, empty for null or missing.
QString columnValue(const Json& row, const char* column);
// The same as a page shows it: without direction controls, a huge value cut with "…".
QString columnText(const Json& row, const char* column);

// The row of one call in a list: id, icon, title, subtitle, outcome, tone, when and noDivider.
QVariantMap callTile(const Json& row, bool last, const QDateTime& now = QDateTime::currentDateTime());
// "1 call", "0 calls", "12 calls".
QString callsHeading(qsizetype count);

// One turn of a call's conversation as the detail shows it.
struct Turn {
    QString who;   // "ai", "note" or "caller"
    QString label; // "AI", "Note", "Caller"
    QString at;    // empty when not given
    QString took;  // "1.3 s"; empty when not given
    QString text;

    bool operator==(const Turn&) const = default;
};

// The turns of the stored transcript; empty text or column: none. A transcript that is not a list of
// objects becomes one note with its raw text, so nothing the call kept is hidden.
QList<Turn> transcriptTurns(const Json& row);
// "AI: …", "Note: …", "Caller: …", one line per turn.
QString conversationText(const QList<Turn>& turns);
// The detail's title ("Call" only for a null or missing name) and its line-and-time text.
QString detailTitle(const Json& row);
QString detailMeta(const Json& row, const QDateTime& now = QDateTime::currentDateTime());

// The messages, bookings and orders section.
constexpr int shownRequests = 30;
// Empty when there are no rows.
QString requestsHeading(const QList<Json>& rows);
// id, icon, title, subtitle, isNew, summary and noDivider.
QVariantMap requestTile(const Json& row, bool last, const QDateTime& now = QDateTime::currentDateTime());

// The call filter's segments, in order, and whether a value is one of them.
QVariantList filterItems();
bool isCallsFilter(const QString& value);

} // namespace harlune::ui
