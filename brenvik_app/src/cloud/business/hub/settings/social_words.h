#pragma once

#include <QString>
#include <QVariantMap>

// The words of the social panel in every view wording ("en", "fa", "faDigits": Persian with Persian digits).
// `name` is the network's display name ("Instagram").
namespace brenvik::social_words {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);

QString explanation(const QString& wording, const QString& name);
QString fieldLabel(const QString& wording, const QString& name);
// The account was not found: `handle` ("@" + username) held left to right.
QString notFound(const QString& wording, const QString& name, const QString& handle);
QString unreachable(const QString& wording, const QString& name);
QString removeTitle(const QString& wording, const QString& name);
QString removeBody(const QString& wording, const QString& name);
// "on " + the network's name with its first letter in capitals.
QString onNetwork(const QString& wording, const QString& network);

} // namespace brenvik::social_words
