#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/picture_notes.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The pieces of text the app builder puts into its prompts, and how it turns answers into specs.
namespace harlune::AppBuilder {

// "App: name — summary", the tables with their access and fields, and the pages.
std::string planText(const AppSpec& spec);
// 'status:choice[New|Done](manager only)', 'items:links→menu'
std::string fieldText(const FieldSpec& field);
// "" for no pictures, else a block listing what each picture shows.
std::string picturesText(const std::vector<PictureNotes>& pictures);
// One field's line in the prompt that reads records out of text.
std::string describe(const FieldSpec& field);
// "Q: question\nA: answer" for each answered question.
std::string answeredText(const std::vector<std::pair<std::string, std::string>>& questionsAndAnswers);

// The blocks a page can take with the tables each may show: (block kind, table ids joined by ", "),
// for the kinds that have tables.
std::vector<std::pair<std::string, std::string>> blockTables(const AppSpec& spec);
// A list table customers may add records to.
bool isAddableTable(const TableSpec& table);
// Whether a change request asks for a new page that the app does not have yet.
bool wantsNewPage(const AppSpec& spec, std::string_view request);

// The page's blocks read from an answered list, placed on the page and cleaned with the whole layout.
std::vector<Block> pageBlocks(const AppSpec& spec, std::string_view pageId, const Json& blocks);
// A plan answer made into an app layout, with the chosen parts, the look of the user's pictures and a style.
AppSpec planSpec(const Json& answer, const Features& features, const std::vector<PictureNotes>& pictures,
                 std::string_view style);

// The feature list of the questions step.
std::string clean(const Json& value);
std::vector<std::string> ideas(std::string_view text);
void add(std::vector<std::string>& features, const Json& feature, bool fromCatalogue = false);

// The distinct first family names of a heading and a body font stack.
std::vector<std::string> fontFamilies(std::string_view headingStack, std::string_view bodyStack);

} // namespace harlune::AppBuilder
