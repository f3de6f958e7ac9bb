#pragma once

#include "harlune_model/apps/app_spec.h"

#include <QString>

#include <optional>
#include <string_view>

// Checks of the app builder's answers: nothing when the answer is usable, else the short correction the
// model is sent for another try (each fits askForJson's check).
namespace harlune::AppBuilder {

std::optional<QString> checkBlocks(const Json& answer);
// The blocks of one page: a page whose title or purpose speaks of something customers do needs a form
// for a table they add to.
std::optional<QString> pageCheck(const AppSpec& spec, const PageSpec& page, const Json& answer);
std::optional<QString> fieldsCheck(const Json& answer);
std::optional<QString> fieldsListCheck(const Json& answer);
std::optional<QString> addCheck(const Json& answer);
std::optional<QString> partCheck(const AppSpec& spec, const Json& answer);
std::optional<QString> rowsCheck(const Json& answer);
std::optional<QString> exampleRowsCheck(const Json& answer);
// `request` is the user's request with the answered questions, or the change request.
std::optional<QString> planCheck(const Json& answer, bool websiteWanted, std::string_view request);
std::optional<QString> questionsCheck(const Json& answer);
std::optional<QString> aboutCheck(const Json& answer);

// The first thing customers do that the text speaks of ("order", "book", ...), lower-cased.
std::optional<std::string> customerAct(std::string_view text);

} // namespace harlune::AppBuilder
