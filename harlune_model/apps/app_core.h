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

// Where templates come from: the built-in template list unless a test installs another.
void setTemplateSource(std::function<std::vector<AppTemplate>()> source);
// The template's app layout, read once per id and kept for the life of the program (also when no
// template has the id).
std::optional<AppSpec> templateSpec(std::string_view id);

// The template's page carried into a business: galleries without a table and pictures left out, and the
// template's name replaced by the business name (its double quotes as single ones) in the page's texts.
std::optional<PageSpec> templatePage(const AppSpec* templateSpec, std::string_view pageId,
                                     std::string_view businessName);

// The core of an app against a template: the template's customer pages, tables and fields the app has, the
// blocks over those tables on each core page but the front page, and the parts the owner switched off;
// nullopt for an unknown template.
std::optional<CoreSpec> coreSpecOf(std::string_view templateId, const AppSpec& spec,
                                   std::vector<std::string> off = {});

// The page's form, list, info, availability and stay blocks that show one of the tables.
std::vector<Json> coreBlocksOf(const PageSpec& page, const std::set<std::string>& tableIds);
// The same type and the same table (both may be absent).
bool same(const Json& block, const Json& coreBlock);
// Whether a choice field's options belong to the core: a status or manager field, one that shows or
// hides other fields, or a size.
bool fixedChoices(const TableSpec& table, const FieldSpec& field);

std::string coreTableReason(const TableSpec& table);
std::string coreBlockReason(const AppSpec& spec, const Json& block);
std::string coreBlockLabel(const AppSpec& spec, const Json& block);
std::string corePageReason(const AppSpec& spec, const PageSpec& page, const CoreSpec& core);

} // namespace harlune
