// Feeds arbitrary bytes to the page-block reader and the dish facts: none may crash or throw anything but
// their own record errors, and whatever they accept must keep every limit of its format. An object input
// also drives pricing: {"groups": [...], "chosen": [...], "base": pence, "large": pence, "legacy": bool}.
#include "harlune_model/apps/allergens.h"
#include "harlune_model/apps/block.h"
#include "harlune_model/apps/dish_options.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/json/record_error.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Undefined behaviour ends the run, as a crash does, so the fuzzer reports it.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

namespace {

using namespace harlune;

// Limits a unit price, which starts at 0, and a choice's price difference, which may have either
// sign.
constexpr std::int64_t kMaxPence = 10000000;

// Aborts, and so counts as a crash for the fuzzer, also in builds where assert is compiled out.
void check(bool holds) {
    if (!holds)
        std::abort();
}

// 1 to 40 characters from ASCII letters, digits, "_" and "-". The ranges are spelled out so that
// the locale has no say.
bool isIdText(const std::string& id) {
    return !id.empty() && id.size() <= 40 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// A name must already be trimmed and not empty. Its length counts UTF-16 units, so a character
// outside the basic plane takes two of the 120.
bool isName(const std::string& name) {
    return !name.empty() && trimText(name) == name && utf16Length(name) <= 120;
}

// Every limit of a dish's option groups, and that they read back as themselves.
void checkGroups(const std::vector<DishOptionGroup>& groups) {
    check(groups.size() <= 20);
    std::set<std::string> groupIds;
    std::set<std::string> choiceIds;
    Json written = Json::array();
    for (const DishOptionGroup& group : groups) {
        // insert() reports false for an id already present. Choice ids are gathered across all
        // groups, so two groups may not share one either.
        check(isIdText(group.id) && groupIds.insert(group.id).second);
        check(isName(group.name));
        // A minimum of 0 makes a group optional, but the maximum is at least 1.
        check(group.min >= 0 && group.max >= 1 && group.max >= group.min);
        // A group must offer enough choices to reach its maximum: with a maximum of 3, two choices
        // fail. The check above has already shown that the maximum is positive, so the cast cannot
        // turn a negative number into a huge one.
        check(!group.choices.empty() && group.choices.size() <= 30 &&
              group.choices.size() >= std::size_t(group.max));
        for (const DishOption& choice : group.choices) {
            check(isIdText(choice.id) && choiceIds.insert(choice.id).second);
            check(isName(choice.name));
            check(choice.priceDeltaPence >= -kMaxPence && choice.priceDeltaPence <= kMaxPence);
        }
        written.push_back(group.toJson());
    }
    // What toJson writes must pass the parser and give equal groups, so nothing accepted may be
    // lost or altered in writing.
    check(DishOptions::parse(written) == groups);
}

template <typename Call>
void refusable(Call call) {
    // A refusal is a valid outcome, but just with this one message. Another RecordError message
    // fails the check, and another type of exception escapes and ends the run.
    try {
        call();
    } catch (const platform::RecordError& error) {
        check(error.message() == QString::fromUtf8(DishOptions::kBadGroups));
    }
}

// Fractions, strings and absent members give `missing`. The number is not limited to kMaxPence, so
// extreme prices reach the pricing code on purpose of the checks below.
std::int64_t pence(const Json& value, std::int64_t missing) {
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned())
        return std::int64_t(value.get<std::uint64_t>());
    return missing;
}

// A priced dish line: a unit price in range that is the base plus the rows' differences, and every group
// chosen from as often as it allows.
void checkPrice(std::int64_t base, const std::vector<DishOptionGroup>& groups, const Json& chosen,
                bool legacy) {
    refusable([&] {
        const DishOptions::PricedChoice priced = DishOptions::rows(base, groups, chosen, legacy);
        check(priced.unitPence >= 0 && priced.unitPence <= kMaxPence);
        // Summed in 128 bits, because the base may be near the ends of the 64-bit range. A base of
        // 900 with rows of 250 and -100 must give a unit price of 1050.
        __int128 total = base;
        for (const Json& row : priced.rows)
            total += row.at("price_delta_pence").get<std::int64_t>();
        check(total == priced.unitPence);
        for (const DishOptionGroup& group : groups) {
            // Rows name their group by id, so counting by id gives how often a group was chosen
            // from. With a minimum of 1 and a maximum of 2, no row or three rows fail.
            const auto taken = std::count_if(priced.rows.begin(), priced.rows.end(),
                                             [&](const Json& row) { return row.at("group") == group.id; });
            check(taken >= group.min && taken <= group.max);
        }
    });
}

void checkPricing(const Json& input) {
    const Json& groupsJson = at(input, "groups");
    const Json& chosen = at(input, "chosen");
    const std::int64_t base = pence(at(input, "base"), 0);
    const bool legacy = at(input, "legacy") == true;
    // Stays empty unless "large" is a whole number, which keeps a dish without a large price apart
    // from one whose large price is 0.
    std::optional<std::int64_t> large;
    if (const Json& value = at(input, "large"); value.is_number_integer() || value.is_number_unsigned())
        large = pence(value, 0);

    // Stays empty when the groups are refused; the pricing at the end then runs with no groups.
    std::vector<DishOptionGroup> given;
    refusable([&] { given = DishOptions::parse(groupsJson); });
    std::vector<DishOptionGroup> sized;
    refusable([&] {
        sized = DishOptions::withLargeSize(groupsJson, base, large);
        checkGroups(sized);
        const bool hadSize = std::any_of(given.begin(), given.end(), DishOptions::isSizeGroup);
        // A size group is added exactly when there is a large price and the dish has no size group
        // of its own. Two groups and a large price make three; with a size group among them they
        // stay two.
        check(sized.size() == given.size() + (large && !hadSize ? 1 : 0));
        if (large && !hadSize) {
            check(!sized.empty() && sized.back().id == "size");
            // The second choice carries the difference to the base: 900 and 1200 give 300. It is
            // worked out in 128 bits since subtracting two arbitrary 64-bit numbers can overflow.
            check((__int128)sized.back().choices.at(1).priceDeltaPence == (__int128)*large - base);
        }
    });
    refusable([&] {
        const std::vector<std::string> ids = DishOptions::chosenIds(chosen);
        check(ids.size() <= 100);
        // A set drops repeats, so equal sizes mean that no id came back twice.
        check(std::set<std::string>(ids.begin(), ids.end()).size() == ids.size());
        for (const std::string& id : ids)
            check(isIdText(id));
    });
    // The same choice is priced against the groups as given and against those with the large size
    // added.
    for (const std::vector<DishOptionGroup>* groups : {&given, &sized})
        checkPrice(base, *groups, chosen, legacy);
}

// A block of a known type that keeps the limits of its type.
void checkBlock(const Block& block) {
    static const std::set<std::string> types = {"hero",         "text",         "list",    "form",
                                                "info",         "availability", "stay",    "gallery",
                                                "testimonials", "contact",      "features"};
    const std::string type = block.type();
    check(types.contains(type));
    const Json& text = at(block.map, "text");
    const Json& images = at(block.map, "images");
    // Both texts are optional, but when present they must be strings: get() throws for another
    // type, which ends the run as well.
    if (type == "contact")
        for (const char* key : {"title", "text"})
            check(at(block.map, key).is_null() || utf16Length(at(block.map, key).get<std::string>()) <= 600);
    if (type == "features") {
        check(text.is_string());
        const std::string lines = text.get<std::string>();
        // Fewer than 12 line breaks means at most 12 lines.
        check(!lines.empty() && utf16Length(lines) <= 2000 &&
              std::count(lines.begin(), lines.end(), '\n') < 12);
    }
    // A gallery draws on a table or on its own list of 1 to 24 images.
    if (type == "gallery")
        check(block.table() || (images.is_array() && !images.empty() && images.size() <= 24));
    if (type == "list" || type == "form" || type == "info" || type == "availability" || type == "stay" ||
        type == "testimonials")
        check(block.table().has_value());
    if (type == "hero")
        check(!textOf(at(block.map, "title")).empty());
}

void checkAllergens(const std::optional<std::string_view> text) {
    const AllergenFacts facts = AllergenFacts::parse(text);
    // A dish that declares nothing must not carry leftovers that could be read as a declaration.
    if (!facts.declared)
        check(facts.contains.empty() && facts.mayContain.empty() && facts.source.empty());
    std::set<std::string> keys;
    for (const Allergen allergen : allAllergens())
        keys.insert(allergenKey(allergen));
    for (const std::vector<std::string>* list : {&facts.contains, &facts.mayContain})
        for (const std::string& key : *list)
            check(keys.contains(key));
    // An allergen the dish contains may not also be listed as one it may contain.
    for (const std::string& key : facts.mayContain)
        check(std::find(facts.contains.begin(), facts.contains.end(), key) == facts.contains.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Inputs above 65536 bytes are skipped to keep single runs short.
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<Json> value = platform::parseJson(bytes)) {
        // A JSON string can also become a block; the check on plain text at the end covers that
        // form.
        if (const std::optional<Block> block = Block::fromJson(*value); block && !value->is_string())
            checkBlock(*block);
        // Runs for values of any type, so the parser must refuse what is not a list of groups in
        // the agreed way.
        refusable([&] { checkGroups(DishOptions::parse(*value)); });
        if (value->is_object())
            checkPricing(*value);
        if (value->is_string())
            checkAllergens(value->get_ref<const std::string&>());
    }
    // Text as the readers get it: valid UTF-8, as the JSON library decodes strings.
    const std::string text = QString::fromUtf8(bytes).toStdString();
    checkAllergens(text);
    // Plain text, if accepted, must become a text block that holds it unchanged. Running this on
    // the raw input tests the path even when the bytes are not JSON.
    if (const std::optional<Block> block = Block::fromJson(Json(text)))
        check(block->type() == "text" && at(block->map, "text") == text);
    return 0;
}
