/*
 * Runs each template in the list through its switch combinations, with and without samples, and
 * checks that the app made from it still hangs together. switchSets gives the combinations,
 * appFromTemplate makes the app, and applySwitches works out the switched plan separately so that
 * the two can be compared. expectSelfContained looks at that plan alone, while expectReadUnchanged
 * sets the spec against it. The template list is shared by all runs, so its Json is taken before
 * the loop and compared afterwards to show that no run wrote into it.
 */
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/apps/templates/template_pieces.h"
#include "harlune_model/apps/templates/template_setup.h"
#include "harlune_model/apps/templates/template_switches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace harlune;

namespace {

// Compared as a whole with the ids of appTemplates(), so adding, removing or moving a template
// fails the test until this list follows.
const std::vector<std::string> offerOrder{
    "restaurant", "pizza",  "salon",    "barber", "gym",        "shop",      "clinic",
    "hotel",      "garage", "tutoring", "events", "realestate", "cardealer", "cafe",
    "coffee",     "bakery", "dessert",  "juice",  "takeaway",   "foodtruck", "trades"};

// Photo lookup for appFromTemplate that finds a path for whatever it is asked: "a:Bc-12" gives
// "/files/bc12.jpg", or "/files/bc12h.jpg" when large.
std::optional<std::string> storedPhoto(std::string_view reference, bool large) {
    std::string name;
    // Without a colon find gives npos, and npos + 1 wraps to 0, so the whole reference is used.
    for (char c : reference.substr(reference.find(':') + 1))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "/files/" + name + (large ? "h" : "") + ".jpg";
}

// Something other than an array gives an empty set, and an entry without an id counts as the empty
// id.
std::set<std::string> idsOf(const Json& list) {
    std::set<std::string> ids;
    if (list.is_array())
        for (const Json& entry : list)
            ids.insert(entry.value("id", ""));
    return ids;
}

// Every switch combination worth trying: none, each offered feature off alone, and all of them off.
std::vector<std::string> switchSets(const AppTemplate& from) {
    std::vector<std::string> sets{""};
    std::string allOff;
    for (const SiteFeature& feature : siteFeaturesOf(from, true)) {
        sets.push_back(feature.id + "=0");
        // For features a and b the sets are "", "a=0", "b=0" and "a=0,b=0". With one feature the
        // last set repeats the one before it.
        allOff += (allOff.empty() ? "" : ",") + feature.id + "=0";
    }
    sets.push_back(allOff);
    return sets;
}

// The plan after the switches names only tables and pages it still has.
void expectSelfContained(const Json& plan, const std::string& label) {
    const std::set<std::string> tables = idsOf(plan["tables"]);
    const std::set<std::string> pages = idsOf(plan["pages"]);
    // A fatal failure leaves only this helper; the calling test goes on with its next check.
    ASSERT_FALSE(pages.empty()) << label;
    for (const Json& page : plan["pages"])
        for (const Json& block : page["blocks"]) {
            if (block.contains("table")) {
                EXPECT_TRUE(tables.count(block["table"].get<std::string>()))
                    << label << " page " << page["id"] << " block " << block.dump();
            }
            if (block.contains("link")) {
                // In a block, link is the id of a page; in a table's field, below, it is the id of
                // a table.
                EXPECT_TRUE(pages.count(block["link"].get<std::string>()))
                    << label << " page " << page["id"] << " block " << block.dump();
            }
        }
    for (const Json& table : plan["tables"])
        for (const Json& field : table["fields"])
            if (field.contains("link")) {
                EXPECT_TRUE(tables.count(field["link"].get<std::string>()))
                    << label << " table " << table["id"] << " field " << field["id"];
            }
}

// Reading the made spec corrected nothing: the same tables, pages and blocks as the switched plan (less
// its features and text blocks without the samples).
void expectReadUnchanged(const AppSpec& spec, const Json& plan, bool keepSamples, const std::string& label) {
    // Vectors rather than sets, because the order of tables and pages must match too.
    std::vector<std::string> tableIds, pageIds;
    for (const TableSpec& table : spec.tables)
        tableIds.push_back(table.id);
    for (const PageSpec& page : spec.pages)
        pageIds.push_back(page.id);
    std::vector<std::string> planTables, planPages;
    for (const Json& table : plan["tables"])
        planTables.push_back(table["id"]);
    for (const Json& page : plan["pages"])
        planPages.push_back(page["id"]);
    EXPECT_EQ(tableIds, planTables) << label;
    // Fatal, because the loop below uses one index for both lists of pages.
    ASSERT_EQ(pageIds, planPages) << label;
    for (std::size_t i = 0; i < spec.pages.size(); ++i) {
        const Json& blocks = plan["pages"][i]["blocks"];
        // A page of hero, features and form counts 3 blocks with samples and 2 without.
        const auto made = std::count_if(blocks.begin(), blocks.end(), [&](const Json& block) {
            return keepSamples || (block["type"] != "features" && block["type"] != "text");
        });
        EXPECT_EQ(spec.pages[i].blocks.size(), std::size_t(made)) << label << " page " << spec.pages[i].id;
    }
    // Cleaning must find nothing left to correct in a spec that was just made.
    EXPECT_EQ(spec.cleaned(), spec) << label;
}

} // namespace

TEST(TemplateMatrix, OfferedInOrderWithUniqueIds) {
    std::vector<std::string> ids;
    for (const AppTemplate& from : appTemplates())
        ids.push_back(from.id);
    EXPECT_EQ(ids, offerOrder);
    // Compares addresses: the lookup must give the list's own element, not a copy. Two templates
    // with the same id would fail here, as one id can lead to only one of them.
    for (const AppTemplate& from : appTemplates())
        EXPECT_EQ(templateById(from.id), &from) << from.id;
    // Built once: the same list, at the same place, every time.
    EXPECT_EQ(&appTemplates(), &appTemplates());
}

TEST(TemplateMatrix, EverySwitchGivesASelfContainedApp) {
    std::vector<Json> before;
    for (const AppTemplate& from : appTemplates())
        before.push_back(from.toJson());
    const Json shared = Json::array({openingHoursTable(), platformField(), cakeOrdersTable()});

    for (const AppTemplate& from : appTemplates())
        for (bool keepSamples : {true, false})
            for (const std::string& switches : switchSets(from)) {
                const std::string label = from.id + (keepSamples ? " samples " : " bare ") + switches;
                // The switches travel as text among the setup answers, the form that
                // featureSwitches reads back below.
                const SetupAnswers details{.features = {{"duz", true}},
                                           .name = "Matrix \"Test\" Ltd",
                                           .phone = "020 7946 0123",
                                           .setup = Json{{"__features__", switches}}};
                const TemplateApp app = appFromTemplate(from, keepSamples, details, storedPhoto);
                const SwitchedPlan switched = applySwitches(from.plan, featureSwitches(details.setup));
                expectSelfContained(switched.plan, label);
                // A dropped table must be missing from the spec as well, not only from the plan.
                for (const std::string& table : switched.dropped)
                    EXPECT_EQ(app.spec.table(table), nullptr) << label;
                expectReadUnchanged(app.spec, switched.plan, keepSamples, label);
                // Rows whose table was switched off must not stay behind in the app.
                for (const auto& [table, rows] : app.rows.items())
                    EXPECT_NE(app.spec.table(table), nullptr) << label << " rows of " << table;
                // The double quotes typed in the name come out as single ones.
                EXPECT_EQ(app.spec.name, "Matrix 'Test' Ltd") << label;
                // core is optional and is dereferenced on the next line, so its absence has to end
                // the test.
                ASSERT_TRUE(app.spec.core) << label;
                EXPECT_EQ(app.spec.core->templateId, from.id) << label;
            }

    // Compared by index, which relies on the list keeping its order and length during the runs.
    for (std::size_t i = 0; i < appTemplates().size(); ++i)
        EXPECT_EQ(appTemplates()[i].toJson(), before[i]) << appTemplates()[i].id;
    EXPECT_EQ(Json::array({openingHoursTable(), platformField(), cakeOrdersTable()}), shared);
}
