#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/llm/ask_for_json.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

// The model prompts of a change to one part of an app: which part a request is about, and the blocks of
// one page or the fields of one table after the change. Page and table changes name what the app's
// template core needs, so the model keeps it. Each fails with BuildError when the model never gives a
// usable answer or the part named is missing.
namespace harlune::AppBuilder {

// "look", "site", "table", "page" or "add", with the id of the table or page when the model named one.
struct PartPick {
    std::string kind;
    std::optional<std::string> target;

    bool operator==(const PartPick&) const = default;
};

QCoro::Task<PartPick> pickPart(AskFunction ask, AppSpec spec, std::string request);
// The page's blocks after the change, cleaned with the whole layout.
QCoro::Task<std::vector<Block>> changePage(AskFunction ask, AppSpec spec, std::string pageId,
                                           std::string request);
QCoro::Task<std::vector<FieldSpec>> changeFields(AskFunction ask, AppSpec spec, std::string tableId,
                                                 std::string request);

} // namespace harlune::AppBuilder
