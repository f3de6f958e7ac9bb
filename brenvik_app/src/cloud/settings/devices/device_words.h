#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace brenvik {

// The texts of the device accounts panel and its dialogs by name, in the wording ("en", "fa", "faDigits";
// under "faDigits" the Persian in Persian digits). An unknown name comes back as itself.
QString deviceWord(const QString& name, const QString& wording);
QVariantMap deviceWords(const QString& wording);

// A device name inside a Persian text: its digits stay Latin; in English it is the name itself.
QString deviceNameIn(const QString& name, const QString& wording);

// The muted line of a device row: "Online", its setup state, or when it was last seen (minutes, hours, then
// the date) and whether it is signed in. A "last_seen_at" that is not a date counts as never seen; one in
// the future as just now.
QString deviceSeenText(const Json& device, const QDateTime& now, const QString& wording);

} // namespace brenvik
