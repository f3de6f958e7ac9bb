#pragma once

#include <QStringList>
#include <QtGlobal>

namespace harlune {

class Db;

// Records whose stored text is not a JSON object stop every query over their table, since SQLite's JSON
// functions refuse the whole statement. Each one is copied word for word to the setting
// "app.<app>.record.<id>.unreadable" and its row becomes a deleted record, so the table reads again and the
// text stays for a person to look at. Gives one line per record set aside.
QStringList setAsideUnreadableRecords(Db& db, qint64 nowMs);

} // namespace harlune
