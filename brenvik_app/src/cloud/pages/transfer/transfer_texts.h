#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

class QObject;

namespace brenvik {

// The view wording ("en", "fa", "faDigits") a transfer panel shows: the one it was given, else the one of
// the localisation above `context`.
QString transferWording(const QString& given, const QObject* context);

// One value put into a text. Addresses and business names keep their own digits in the Persian-digits
// wording; dates and numbers of days (already in the wording's form) are converted with the rest.
struct TransferValue {
    const char* name;
    QString value;
    bool keepDigits = true;
};

// A text of the transfer panels by its key, in the wording, with its values in place of "{name}".
QString transferText(const char* key, const QString& wording, const QList<TransferValue>& values = {});

// An address inside a sentence keeps its left-to-right order: U+2066 ... U+2069.
QString isolatedAddress(const QString& address);

// A transfer's date, "d MMM y" in the wording's language (Solar Hijri in Persian); "soon" without one.
QString transferDateText(const std::optional<QDateTime>& date, const QString& wording);

// A number of days with the grouping of the wording's number format ("1,000").
QString transferDaysText(qint64 days);

// What a failed transfer request shows: the cloud's refusal as it gave it, else the generic failure text,
// with the failure's kind (never its text, which may quote what was sent) logged once.
QString transferFailureText(const char* action, const std::exception_ptr& failure, const QString& wording);

} // namespace brenvik
