#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <set>
#include <string>

namespace harlune {

class AppData;

// What the caller tools say about a record, written for the assistant: changes, totals, item lists and a
// record shown without the details that identify a person.

// The first "links" field with quantities and a link: the order's items. None without.
const FieldSpec* itemsField(const TableSpec& table);
// The label field and the text fields whose id or label speaks of a person's name.
std::set<std::string> nameFields(const TableSpec& table);
// "Fri 7 Mar" for an ISO date or date-time; any other text as it is.
QString shortDay(const QString& text);
// "HH:MM" of a date-time.
QString clockText(const QDateTime& time);

// "the time from 18:30 to 19:00, the items to 2 Soup": the changed fields of a record, in order.
QCoro::Task<QString> changesMade(AppData& data, QString table, Json before, Json after, QStringList changed);
// "the time (today) to 19:00": one planned change, dates spoken.
QString plannedChange(const TableSpec& table, const QString& field, const Json& value);
// "\nThe total would go from £10 to £12.50 (£2.50 more): ..." or "\nThe total stays (£10)."
QString totalText(const AppSpec& spec, double before, double after, bool would = false);
// "2 Margherita, 1 Coke and 3 Chips": an item list named from its linked table.
QCoro::Task<QString> itemsText(AppData& data, FieldSpec field, Json items);
// The record without names, contacts, addresses, postcodes, manager-only fields and (for orders) its
// times; with `withId` its id is tagged for the tools only.
QCoro::Task<QString> callerView(AppData& data, QString table, Json record, bool withId = false);
// The values with the booking's resource link filled from what the caller was heard to say (the last
// sentence first); unchanged when the table does not work as bookings or nothing was heard.
QCoro::Task<Json> fillResource(AppData& data, QString table, Json values, QStringList heard);

// The tag that keeps a record id out of what is said: "[id 7: for the tools only, never say it]".
QString idTag(qint64 id);

} // namespace harlune
