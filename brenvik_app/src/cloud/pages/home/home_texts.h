#pragma once

#include <QString>

// The texts of the section card and the staff website page in every view wording ("en", "fa",
// "faDigits"); the Persian-digits one passes the Persian through persianDigits.
namespace brenvik::home_texts {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);

// "Kitchen", "Counter", "Waiting staff" and "Delivery" for the sections "kitchen", "counter", "waiter"
// and "driver", in Persian the team page's Persian words; any other section its own text.
QString sectionLabel(const QString& wording, const QString& section);
// The kit icon of a section: "kitchen", "counter" and "waiter" their own, every other the delivery icon.
QString sectionIcon(const QString& section);
// The section card's title: the section's label, the list separator between blanks, the business name.
QString sectionCardTitle(const QString& wording, const QString& section, const QString& businessName);

// "Owner" and "Admin" for the roles "owner" and "admin", in Persian the team page's Persian words; any
// other role its own text.
QString roleLabel(const QString& wording, const QString& role);
// "Manage " + name + " as " + the role's label.
QString manageText(const QString& wording, const QString& businessName, const QString& role);

// A name from outside inside a sentence: between U+2068 and U+2069, so its own direction marks and
// overrides end with it and cannot turn the text around it.
QString isolatedName(const QString& name);

} // namespace brenvik::home_texts
