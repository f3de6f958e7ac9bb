#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace brenvik {

// The Settings page's, the account page's and the trusted devices panel's own texts by name, in the wording
// ("en", "fa" or "faDigits"); an unknown name comes back as it is.
QString settingsWord(const QString& name, const QString& wording);
// Every one of those texts by its name, for the views' bindings.
QVariantMap settingsWords(const QString& wording);

// A Settings tab's label ("general" is "General") in the wording.
QString settingsTabLabel(const QString& tab, const QString& wording);

// The list separator between parts of one line: "·", or "،" in Persian.
QString settingsListSeparator(const QString& wording);

// The role line of the account page's workspace row: the role's label and, with a section, the separator and
// the section's label. Unknown roles and sections are shown as sent.
QString accountRoleLine(const QString& role, const std::optional<QString>& section, const QString& wording);

// How long ago `then` was at `now`: "just now" under two whole minutes, whole minutes under an hour, whole
// days from a day on ("yesterday" for one), else whole hours ("an hour ago" for one).
QString agoText(const QDateTime& then, const QDateTime& now, const QString& wording);

} // namespace brenvik
