#pragma once

#include "harlune_model/apps/app_spec.h"

#include <QString>

#include <optional>
#include <string_view>

// Checks of the app builder's answers: nothing when the answer is usable, else the short correction the
// model is sent for another try (each fits askForJson's check).
namespace harlune::AppBuilder {

[[nodiscard]] std::optional<QString> checkBlocks(const Json& answer);
// The blocks of one page: a page whose title or purpose speaks of something customers do needs a form
// for a table they add to.
[[nodiscard]] std::optional<QString> pageCheck(const AppSpec& spec, const PageSpec& page, const Json& answer);
[[nodiscard]] std::optional<QString> fieldsCheck(const Json& answer);
[[nodiscard]] std::optional<QString> fieldsListCheck(const Json& answer);
[[nodiscard]] std::optional<QString> addCheck(const Json& answer);
[[nodiscard]] std::optional<QString> partCheck(const AppSpec& spec, const Json& answer);
[[nodiscard]] std::optional<QString> rowsCheck(const Json& answer);
[[nodiscard]] std::optional<QString> exampleRowsCheck(const Json& answer);
// `request` is the user's request with the answered questions, or the change request.
[[nodiscard]] std::optional<QString> checkPlan(const Json& answer, bool websiteWanted,
                                               std::string_view request);
[[nodiscard]] std::optional<QString> questionsCheck(const Json& answer);
[[nodiscard]] std::optional<QString> aboutCheck(const Json& answer);

// The first thing customers do that the text speaks of ("order", "book", ...), lower-cased.
std::optional<std::string> customerAct(std::string_view text);

} // namespace harlune::AppBuilder
