#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QtGlobal>

namespace harlune {

// One customer account of an app's website, as read from its record. `data` is the record's data object,
// changed in place before the store saves it back whole. "hash", "salt" and "v" never leave the store:
// toJson and toFullJson are what may be sent.
struct Customer {
    qint64 id = 0;
    Json data = Json::object();
    qint64 createdAt = 0; // ms since 1970

    // The texts of those keys; the empty text when missing.
    QString name() const;
    QString email() const;
    QString phone() const;
    // The session version "v"; 1 when missing.
    qint64 version() const;

    // {"id", "name", "email", "phone", "since"}: "since" is the local date the account was made.
    Json toJson() const;
    // toJson with the saved "addresses" and "marketing" (whether offers may be sent).
    Json toFullJson() const;
};

} // namespace harlune
