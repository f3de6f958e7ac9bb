#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace brenvik::backup_texts {

// Every wording ("en", "fa", "faDigits") reads the texts of the backups page here; the Persian-digits one
// passes the Persian through persianDigits.

// The fixed text `name` of the page in the wording; the name itself when unknown.
QString word(const QString& name, const QString& wording);
// Every fixed text by name.
QVariantMap words(const QString& wording);

// The long date: Solar Hijri "d MMM y" in Persian, else "16 December 2026".
QString formatOf(const QString& wording, const QDateTime& moment);
// formatOf, or "the end of the month you’ve paid for" for none.
QString paidUntilText(const QString& wording, const std::optional<QDateTime>& moment);
// "HH:mm" of the device's time, in Persian digits in Persian.
QString timeOfDayText(const QString& wording, const QDateTime& moment);
// The date, ", " ("، " in Persian) and the time; empty for none.
QString dateTimeText(const QString& wording, const std::optional<QDateTime>& moment);
// "Nightly", "Manual", "Before restore", or the kind itself.
QString backupKindText(const QString& wording, const QString& kind);
// "1023 B", "1.5 KB", "150 MB", "2048 TB" (never past TB).
QString byteSizeText(qint64 bytes);
// A size inside a sentence: in Persian a left-to-right isolate in Persian digits.
QString shownByteSize(const QString& wording, qint64 bytes);
// " · " in English, " ، " in Persian.
QString listJoint(const QString& wording);
// "{n} days" or "for a while".
QString retentionText(const QString& wording, qint64 days);

// The restore status sentence: from `from` (may be empty), on `on` (may be empty), the failure `error`.
QString restoringText(const QString& wording, const QString& from);
QString restoredText(const QString& wording, const QString& from, const QString& on);
QString restoreFailedText(const QString& wording, const QString& from, const std::optional<QString>& error);

// A sentence with one value: the value stands in a protected span so Persian digits leave it as it is.
QString withValue(const QString& name, const QString& wording, const QString& value);

} // namespace brenvik::backup_texts
