#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/app_template.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Facts about business templates that keeping an app's core relies on.
namespace harlune {

// Where templates come from: the built-in template list unless a test installs another. Installing a
// source forgets what was read from the one before.
void setTemplateSource(std::function<std::vector<AppTemplate>()> source);
// The ids of the templates in the order they are offered, read once from the source.
const std::vector<std::string>& templateIds();
// The template's app layout, read once per id and kept for the life of the program (also when no
// template has the id); nullptr when no template has the id.
const AppSpec* templateSpec(std::string_view id);

// The template's page carried into a business: galleries without a table and pictures left out, and the
// template's name replaced by the business name (its double quotes as single ones) in every text value of
// the page, so ids of keys and the JSON around the texts never change.
std::optional<PageSpec> templatePageFor(const AppSpec* tpl, std::string_view pageId,
                                        std::string_view businessName);

// The page's form, list, info, availability and stay blocks that show one of the tables.
std::vector<Json> coreBlocksOf(const PageSpec& page, const std::set<std::string>& tableIds);
// Blocks of the same kind: the same type and the same table (both may be absent).
bool same(const Json& block, const Json& coreBlock);
// Whether two values are equal down to their number types and key order, so they always write the same
// JSON text. False does not mean the texts differ (1 and 1u write alike): compare the texts then.
bool identical(const Json& a, const Json& b);
// Whether a choice field's options belong to the core: a status or manager field, one that shows or
// hides other fields, or a size.
bool choicesMatter(const TableSpec& table, const FieldSpec& field);

// A name in lower case in every script, as the notes write table titles.
std::string lowerCase(std::string_view text);

// The reasons and names the owner reads when part of the core is put back.
std::string tableNeed(const TableSpec& table);
std::string pageNeed(const AppSpec& spec, const PageSpec& page, const CoreSpec& core);
std::string blockLabel(const AppSpec& spec, const Json& block);
std::string blockNeed(const AppSpec& spec, const Json& block);

} // namespace harlune
