#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/caller_words.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// Brings a caller tool's arguments back to what the caller really said. Each function returns a new value
// and leaves its inputs as they were.
namespace CallerToolArgs {

// All the caller's words, oldest first, joined with single spaces.
QString heardText(const Conversation& conversation);
// The arguments with "_heard": the caller's words of every turn, oldest first, for the app's own checks.
Json withHeard(const Json& arguments, const Conversation& conversation);
// Two phone numbers are the same when both have at least 9 digits and their last 9 agree.
bool sameNumber(const std::optional<QString>& a, const QString& b);
// The phone number the caller said last (10 to 13 digits), trimmed; none when they said none.
std::optional<QString> phoneSaid(const Conversation& conversation);
// A postcode argument that the caller did not say (neither in full nor its outward code).
bool postcodeMissing(const Json& arguments, const Conversation& conversation);
// A parent's or guardian's field left empty gets the name the caller introduced themselves with, unless
// that name already fills another field.
Json guardianName(const ToolBinding& binding, const Json& arguments, const Conversation& conversation);
// For a change: address fields none of whose words the caller said, and times when they spoke of no time,
// are dropped.
Json keepHeardFields(const Json& arguments, const Conversation& conversation);
// The value's digits when the caller said that very number; otherwise empty.
QString orderNumberHeard(const std::optional<Json>& value, const QStringList& callerTexts);
// The value, trimmed, when the caller said that postcode; otherwise empty.
QString postcodeHeard(const std::optional<Json>& value, const QStringList& callerTexts);

// A tool of the caller's own records: find, cancel, change, chase or pre-order.
bool ownRecordTool(const QString& toolName);
// A change, cancel or pre-order of the caller's own record gets "_confirmed" as the app needs it, in place of
// any the model wrote: true once the caller said yes, and for a change or pre-order also once something was
// saved on this call. Other tools' arguments come back as they were.
Json withConfirmed(const QString& toolName, Json arguments, const Conversation& conversation,
                   bool savedOnCall);
// A tool that saves or changes a record ("add_" or "change_my_").
bool savesOrChanges(const QString& toolName);
// An argument key that holds a person's name ("name", "student", "patient" anywhere in it).
bool isNameField(const QString& key);
// The digits and plus signs of a phone number as written.
QString phoneChars(const QString& text);

// The text of an argument ("" when absent).
QString argumentIn(const Json& arguments, const char* key);

} // namespace CallerToolArgs

} // namespace harlune
