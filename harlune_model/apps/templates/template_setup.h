#pragma once

#include "harlune_model/apps/templates/app_template.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// What the owner's setup answers do to a template: rows they make, sample rows they withdraw and site
// settings they set. Answers come as one JSON object from question text to answer text, with the special
// keys below; nothing in them can make these readers fail.
namespace harlune {

// Question texts the owner chose to answer later (the "__later__" answer, one a line).
std::set<std::string, std::less<>> laterQuestions(const Json& answers);
// The answer to a question, trimmed: "" when missing or put off for later.
std::string answerTo(const Json& answers, std::string_view question);

// Feature switches from "__features__": "id=1,id=0,...". "1" and "true" (either case) are on, anything
// else off; a piece without exactly one "=" or with an empty id is ignored; a repeated id keeps its last.
std::map<std::string, bool, std::less<>> featureSwitches(const Json& answers);

// Readers of one answer per question kind.
// "count": the digits of the answer as a whole number, clamped to 0..200.
int countOf(std::string_view answer);
// Rows 1..n of the question's field: "<prefix> <n>", or "<n>" without a prefix or for a "number" field.
Json countRows(const SetupQuestion& question, std::string_view answer);
// "value": one value per piece (split at ",", ";" and newlines), each a whole number, a decimal, or null.
Json valuePieces(std::string_view answer);
// "names": one row per distinct name (split at runs of newlines, commas and semicolons), at most 100.
Json nameRows(const SetupQuestion& question, std::string_view answer);
// "hours": the first time range as an "opening_hours" row {"opens","closes","days":"Every day"}.
std::optional<Json> hoursRow(std::string_view answer);
// "yesno": y, yes, yeah, on, true or 1 in any case.
bool yesAnswer(std::string_view answer);

// The rows a new app starts with, table id -> rows: the samples when kept, each table's samples replaced
// by the rows the answers make, then emptied of the tables whose questions were put off for later.
Json setupRows(const AppTemplate& from, const Json& answers, bool keepSamples);
// The "site" and "yesno" answers applied to a site settings object (question order).
void applySiteAnswers(Json& site, const std::vector<SetupQuestion>& setup, const Json& answers);

} // namespace harlune
