#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/picture_notes.h"
#include "harlune_model/llm/ask_for_json.h"

#include <QCoroTask>

#include <string>
#include <string_view>
#include <vector>

// The model prompts that give a planned app its fields and blocks, and that add one new table or page.
// Each fails with BuildError when the model never gives a usable answer or the part named is missing.
namespace harlune::AppBuilder {

// The block types a page may use, each kind offered only with the tables it can show.
std::string blocksHelp(const AppSpec& spec);
// How to write a table's fields, with the field types.
const std::string& fieldsHelp();

QCoro::Task<std::vector<FieldSpec>> designTable(AskFunction ask, AppSpec spec, std::string tableId,
                                                std::vector<PictureNotes> pictures);
QCoro::Task<std::vector<Block>> designPage(AskFunction ask, AppSpec spec, std::string pageId);
// The app's layout with one more table (with its fields) or one more customer page (with its blocks).
QCoro::Task<AppSpec> addPart(AskFunction ask, AppSpec spec, std::string request);

// The app's table or page of that id; BuildError when it has none.
const TableSpec& namedTable(const AppSpec& spec, std::string_view id);
const PageSpec& namedPage(const AppSpec& spec, std::string_view id);
// The fields of a model's answer as the table's reader takes them: unreadable ones dropped, types and
// options repaired, their number capped.
std::vector<FieldSpec> answeredFields(std::string_view tableId, const Json& answer);

} // namespace harlune::AppBuilder
