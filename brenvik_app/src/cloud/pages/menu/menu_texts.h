#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace brenvik {

struct Workspace;

// The texts of the menu availability views and the auto-accept panel, in the view wordings "en", "fa" and
// "faDigits" (the Persian text with Persian digits).
namespace menu_texts {

bool isPersian(const QString& wording);
// A fixed text by its name; the name itself when there is none.
QString word(const QString& wording, const QString& name);
// The text with "%1", "%2"... filled in one pass; the values go in as they are (pass names through
// shownName), then the whole text takes the wording's digits.
QString fill(const QString& wording, const QString& name, const QStringList& values);
// A name from the engine as a part of a longer text: isolated, so its own direction marks and
// right-to-left letters cannot reorder the text around it, and in Persian digits kept Latin.
QString shownName(const QString& wording, const QString& name);
// The text in the wording's digits.
QString digits(const QString& wording, const QString& text);

} // namespace menu_texts

// failureSentence (page_texts.h) without one leading "SomethingError: " that an engine's exception may carry.
QString menuErrorText(const std::exception_ptr& failure);

// The engine's English hold label as the wording shows it: in Persian the known labels in Persian, and
// "Unavailable until " followed by an ISO date or date-time as a Solar Hijri date (any other end text is
// kept as sent); English labels unchanged.
QString holdLabelText(const QString& wording, const QString& label);

// The snack bar after a change of `name`: kind "today", "until" with a "HH:MM" or "YYYY-MM-DD" end, "off",
// or none (back on).
QString holdConfirmation(const QString& wording, const QString& name, const std::optional<QString>& kind,
                         const std::optional<QString>& until);

// Whether the person may hold dishes: never without a workspace; for a section card only the kitchen and
// the counter; otherwise owners, admins, whoever may manage or take website orders, and the kitchen and
// counter staff.
bool canChangeMenu(const Workspace* workspace, const std::optional<QString>& section);

} // namespace brenvik
