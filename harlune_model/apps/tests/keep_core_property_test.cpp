/*
 * Runs seeded random edits over the JSON of the app templates and checks that keepCore puts the
 * core parts back. Changes edits a copy of the live layout, AppSpec::fromJson reads the result as
 * the incoming layout, keepCore merges it with the live app, and missingCorePart compares the
 * merged layout with the live app's CoreSpec. A part may be missing where missingCorePart allows
 * it; otherwise a second keepCore must have nothing left to note. The run number is the seed, so a
 * failure message names the run to repeat.
 */
#include "harlune_model/apps/app_core.h"
#include "harlune_model/apps/core/keep_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace harlune;

namespace keep_core_property_test {

// Random changes of the kind the builder's model and the owner make to a whole layout.
class Changes {
public:
    // One seed gives one fixed sequence of edits, as long as the standard library stays the same:
    // how distributions and std::shuffle use the engine is up to the library.
    explicit Changes(unsigned seed)
        : _random(seed) {}

    // Takes the layout by value, so the caller's stays as it was. The steps are added to done in
    // the order they ran, including "nothing" for a step that found no target.
    Json apply(Json spec, std::vector<std::string>& done) {
        // Gives 1 to 6 edits, and later ones work on the result of earlier ones, so a table can
        // gain fields and then be dropped.
        const int count = 1 + pick(6);
        for (int i = 0; i < count; ++i)
            done.push_back(change(spec));
        return spec;
    }

private:
    // Returns 0 to below - 1. The argument must be at least 1, which is why callers test for an
    // empty list first or pass its size plus one.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(_random); }
    bool chance(int percent) { return pick(100) < percent; }

    // Hands out a reference into the list, so what callers assign lands in the layout itself. The
    // list must not be empty.
    template <class List>
    Json& anyOf(List& list) {
        return list[std::size_t(pick(int(list.size())))];
    }

    std::string anyType() {
        static const std::vector<std::string> types{"text",  "longtext", "number", "money", "date",
                                                    "time",  "datetime", "choice", "yesno", "link",
                                                    "links", "image",    "email",  "phone"};
        return types[std::size_t(pick(int(types.size())))];
    }

    // Makes one random edit in place and returns its description for the failure message. When the
    // drawn case has no table, page, field or block to work on, it breaks out of the switch and
    // the layout stays unchanged.
    std::string change(Json& spec) {
        Json& tables = spec["tables"];
        Json& pages = spec["pages"];
        // Draws 0 to 13. Cases 2 and 3 share a body, so editing a field comes up twice as often as
        // any other case, and 13 falls to the default.
        switch (pick(14)) {
        case 0:
            if (!tables.empty()) {
                tables.erase(tables.begin() + pick(int(tables.size())));
                return "dropped a table";
            }
            break;
        case 1:
            if (!tables.empty()) {
                Json& fields = anyOf(tables)["fields"];
                if (!fields.empty()) {
                    fields.erase(fields.begin() + pick(int(fields.size())));
                    return "dropped a field";
                }
            }
            break;
        case 2:
        case 3:
            if (!tables.empty()) {
                Json& fields = anyOf(tables)["fields"];
                if (!fields.empty()) {
                    Json& field = anyOf(fields);
                    switch (pick(7)) {
                    case 0:
                        // The rest of the field stays as it was, so a field can become a choice
                        // without options or a link without a target.
                        field["type"] = anyType();
                        return "changed a field's type";
                    case 1:
                        field["label"] = "Renamed " + std::to_string(pick(9));
                        return "relabelled a field";
                    case 2:
                        // A missing flag counts as false, so the first flip writes true.
                        field["required"] = !field.value("required", false);
                        return "flipped required";
                    case 3:
                        field["manager_only"] = !field.value("manager_only", false);
                        return "flipped manager only";
                    case 4:
                        // Set whatever the field's type is. Two plain strings in braces make a
                        // JSON array, since an object needs a list of key and value pairs.
                        field["options"] = {"One", "Two " + std::to_string(pick(3))};
                        return "new options";
                    case 5:
                        field["qty"] = !field.value("qty", false);
                        return "flipped qty";
                    default:
                        // Erasing a key the field lacks does nothing, yet the step is still
                        // reported.
                        field.erase("when");
                        return "dropped a show-when";
                    }
                }
            }
            break;
        case 4:
            if (!tables.empty()) {
                static const std::vector<std::string> labels{"Added", "Notes", "Home address", "Size"};
                Json& fields = anyOf(tables)["fields"];
                // One time in five a dozen fields arrive at once. Two such steps on one table add
                // 24, which is how runs get to the 25-field limit that missingCorePart allows for.
                const int more = chance(80) ? 1 : 12;
                for (int i = 0; i < more; ++i) {
                    Json field{{"id", "added_" + std::to_string(pick(1000))},
                               {"label", labels[std::size_t(pick(int(labels.size())))]},
                               {"type", anyType()},
                               {"required", chance(60)},
                               {"manager_only", chance(30)}};
                    if (field["type"] == "choice")
                        field["options"] = {"Yes please", "No thanks"};
                    // The size plus one makes the end a possible place too, and lets an empty list
                    // work: pick(1) is 0.
                    fields.insert(fields.begin() + pick(int(fields.size()) + 1), field);
                }
                return more == 1 ? "added a field" : "added many fields";
            }
            break;
        case 5:
            if (!tables.empty()) {
                // Access is written as a list of words here, while the table added in case 11 has
                // the plain string form, so both spellings get read.
                static const Json accesses = Json::parse(R"([[], ["see"], ["add"], ["see", "add"]])");
                anyOf(tables)["access"] = accesses[std::size_t(pick(4))];
                return "changed who can use a table";
            }
            break;
        case 6:
            if (!pages.empty()) {
                pages.erase(pages.begin() + pick(int(pages.size())));
                return "dropped a page";
            }
            break;
        case 7:
            if (!pages.empty()) {
                Json& blocks = anyOf(pages)["blocks"];
                if (!blocks.empty()) {
                    blocks.erase(blocks.begin() + pick(int(blocks.size())));
                    return "dropped a block";
                }
            }
            break;
        case 8:
            if (!pages.empty()) {
                Json& blocks = anyOf(pages)["blocks"];
                if (!blocks.empty()) {
                    Json& block = anyOf(blocks);
                    if (chance(50))
                        block.erase("fields");
                    else
                        block["fields"] = {"name"};
                    // Drawn apart from the choice above, so one step can change the fields and
                    // drop "only" as well.
                    if (chance(30))
                        block.erase("only");
                    return "changed what a block shows";
                }
            }
            break;
        case 9:
            if (!pages.empty()) {
                Json& blocks = anyOf(pages)["blocks"];
                const int more = 1 + pick(6);
                const Json text{{"type", "text"}, {"text", "More"}};
                for (int i = 0; i < more; ++i)
                    blocks.insert(blocks.begin() + pick(int(blocks.size()) + 1), text);
                return "added text blocks";
            }
            break;
        case 10:
            if (!tables.empty()) {
                Json& fields = anyOf(tables)["fields"];
                // Moves fields, tables and pages without losing any. missingCorePart looks parts
                // up by id, so a new order alone must not count as a loss.
                std::shuffle(fields.begin(), fields.end(), _random);
                std::shuffle(tables.begin(), tables.end(), _random);
                std::shuffle(pages.begin(), pages.end(), _random);
                return "shuffled";
            }
            break;
        case 11:
            // The table has no title and its field no label or type, so layouts with keys left out
            // are read as well.
            tables.push_back({{"id", "own_" + std::to_string(pick(1000))},
                              {"access", "add"},
                              {"fields", {{{"id", "name"}, {"required", true}}}}});
            return "added a table";
        case 12:
            if (!tables.empty()) {
                anyOf(tables)["title"] = "Things " + std::to_string(pick(9));
                return "retitled a table";
            }
            break;
        default:
            if (!pages.empty()) {
                Json& page = anyOf(pages);
                page["title"] = "Page " + std::to_string(pick(9));
                return "retitled a page";
            }
            break;
        }
        return "nothing";
    }

    // Shared by pick and shuffle. One more or one fewer draw anywhere changes what the rest of a
    // seed's run does.
    std::mt19937 _random;
};

// The first part of the core the layout lacks, and whether the rules themselves let it go: a table the owner
// filled up to the 25-field limit is cut after its core fields were put back, and a stay table given a time
// field is no stay table any more, so cleaning drops its room finder again.
struct Missing {
    // Empty when nothing is missing.
    std::string part;
    bool allowed = false;
};

// Stops at the first gap, looking through tables and their fields, then pages, then blocks. An
// allowed gap found early therefore hides later ones from the caller.
Missing missingCorePart(const CoreSpec& core, const AppSpec& spec) {
    for (const auto& [id, fields] : core.tables) {
        const TableSpec* table = spec.table(id);
        if (!table)
            return {"table " + id};
        for (const std::string& field : fields)
            if (!table->fieldNamed(field))
                return {"field " + id + "." + field, table->fields.size() == 25};
    }
    for (const std::string& id : core.pages)
        if (!spec.page(id))
            return {"page " + id};
    // The page is looked up again because the blocks are keyed by page id on their own, apart from
    // the list of core pages.
    for (const auto& [id, blocks] : core.blocks) {
        const PageSpec* page = spec.page(id);
        if (!page)
            return {"page " + id};
        for (const Json& block : blocks) {
            // Counts equal blocks rather than looking for one, as a core may hold the same block
            // twice. With two equal lists in the core and one on the page, 1 < 2 reports the block
            // as missing.
            const auto inCore = std::count_if(blocks.begin(), blocks.end(),
                                              [&block](const Json& other) { return same(other, block); });
            const auto onPage =
                std::count_if(page->blocks.begin(), page->blocks.end(),
                              [&block](const Block& other) { return same(other.map, block); });
            if (onPage < inCore) {
                const TableSpec* table = spec.table(block.value("table", ""));
                return {"block " + block.dump() + " on " + id,
                        block["type"] == "stay" && table && !table->isStayTable()};
            }
        }
    }
    return {};
}

TEST(KeepCoreProperty, EveryCorePartSurvivesAndASecondKeepingFindsNothing) {
    // Never set back between templates, so the first one gets seeds 0 to 199 and the second 200 to
    // 399.
    unsigned runs = 0;
    int allowed = 0;
    for (const AppTemplate& from : appTemplates()) {
        AppSpec live = AppSpec::fromJson(from.plan);
        live.core = CoreSpec::of(from.id, live);
        // The core is dereferenced below, so the test has to end here without one.
        ASSERT_TRUE(live.core);
        for (unsigned seed = 0; seed < 200; ++seed, ++runs) {
            std::vector<std::string> done;
            // Starts from the live app's JSON again in each run, so edits don't pile up over the
            // seeds.
            const AppSpec incoming = AppSpec::fromJson(Changes(runs).apply(live.toJson(), done));
            const KeptCore kept = keepCore(live, incoming);
            const Missing missing = missingCorePart(*live.core, kept.spec);
            if (missing.allowed) {
                ++allowed;
                continue;
            }
            std::string what = from.id + " after changes #" + std::to_string(runs) + ":";
            for (const std::string& step : done)
                what += " " + step + ";";
            // An expectation rather than an assertion, so one bad seed doesn't hide the others.
            EXPECT_EQ(missing.part, "") << what;
            EXPECT_EQ(keepCore(live, kept.spec).notes, std::vector<std::string>{}) << what;
        }
    }
    // The limits are reached now and then, not in most runs.
    EXPECT_LT(allowed, int(runs / 20));
}

} // namespace keep_core_property_test
