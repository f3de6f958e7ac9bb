/*
 * Describes three menu tools to a model and carries them out against the site's menu, answering
 * each call with text to pass on. OwnerTools::menuTools offers them when the spec has a menu
 * table, and runMenuTool picks the handler by the tool's name. Reading rests on MenuDietary::gaps,
 * while the two writing paths check their input, store the change, write an audit entry and then
 * fire the site-changed hook, in that order. Bad input is refused by throwing AppDataError, so a
 * normal return is a listing, a preview or a finished change. Saving dietary answers takes two
 * rounds, and both show the same previewLine text.
 */
#include "harlune_apps/owner_tools/menu_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/order_apps/menu_availability.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <utility>

namespace harlune {

namespace {

// Built from allAllergens(), which also fills the enum in setDietaryTool, so the tool's prose and
// its schema name the same keys.
QString menuAllergenKeys() {
    QStringList keys;
    for (const Allergen allergen : allAllergens())
        keys.append(QString::fromLatin1(allergenKey(allergen)));
    return keys.join(QStringLiteral(", "));
}

// Holds offeredDiets() only; the extra answer "none" isn't a diet, so setDietaryTool adds it by
// hand to both the sentence and the enum.
QString menuDietKeys() {
    QStringList keys;
    for (const Diet diet : offeredDiets())
        keys.append(QString::fromLatin1(dietKey(diet)));
    return keys.join(QStringLiteral(", "));
}

Json menuTyped(const char* type, const char* description) {
    Json property = Json::object();
    property["type"] = type;
    property["description"] = description;
    return property;
}

// The enum sits on the items and not on the array, so it limits every element while the list
// itself may have any length.
Json menuList(Json choices, const char* description) {
    Json items = Json::object();
    items["type"] = "string";
    items["enum"] = std::move(choices);
    Json property = Json::object();
    property["type"] = "array";
    property["items"] = std::move(items);
    property["description"] = description;
    return property;
}

// Leaves the tool's properties and required list untouched, so a builder that adds nothing
// describes a tool without arguments. The name is read as Latin-1 and must stay plain ASCII; the
// description is a QString because it carries curly quotes and the site's name.
AppTool menuTool(const char* name, QString description, bool readOnly) {
    AppTool tool;
    tool.name = QString::fromLatin1(name);
    tool.description = std::move(description);
    tool.readOnly = readOnly;
    return tool;
}

// An empty vector gives an empty text, so callers test for the "none of them" answer before they
// come here.
QString menuDietLabels(const std::vector<Diet>& diets) {
    QStringList labels;
    for (const Diet diet : diets)
        labels.append(QString::fromUtf8(dietLabel(diet)));
    return labels.join(QStringLiteral(", "));
}

// The first long text, or a field whose id speaks of a description, about or ingredients.
const FieldSpec* menuDescriptionField(const TableSpec& menu) {
    // Static, so the pattern is compiled once. It matches anywhere in the id and ignores case:
    // "dishDescription" matches through "descr".
    static const QRegularExpression words(QStringLiteral("descr|about|ingredient"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Field order decides: a longtext field that comes before one called "description" wins. The
    // result points into menu.fields, so the caller must keep that TableSpec alive while it uses
    // the pointer.
    for (const FieldSpec& field : menu.fields)
        if (field.type == "longtext" || words.match(QString::fromStdString(field.id)).hasMatch())
            return &field;
    return nullptr;
}

QString menuNameOf(const TableSpec& menu, const Json& row) {
    return platform::fields::textForm(platform::fields::member(row, SpecQueries::labelField(menu).c_str()));
}

// Only 1 takes the singular, so 0 reads "0 dishes".
QString menuDishes(qsizetype n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" dish") : QStringLiteral(" dishes"));
}

// The hook is optional, hence the test. Call this after the change is stored, so that whoever
// listens finds the new state.
void menuChanged(AppServer& server) {
    if (server.hooks.onSiteChanged)
        server.hooks.onSiteChanged();
}

} // namespace

AppTool MenuTools::needsFixingTool(AppServer& server) {
    return menuTool(
        "menu_needs_fixing",
        QStringLiteral("Lists the dishes of ") + OwnerTools::siteName(server) +
            QStringLiteral(" that still need allergy info, diet info or a picture (the Business app’s "
                           "“Needs fixing”, e.g. “8 dishes need allergy info”), each with its description "
                           "and what the business wrote about its allergens before. Use it before fixing "
                           "them with menu_set_dietary."),
        true);
}

// Both rounds of the exchange are spelled out in the description, because the model learns from it
// that the first call only previews. What it asks for in words, setDietary backs by storing
// nothing without confirm.
AppTool MenuTools::setDietaryTool(AppServer& server) {
    AppTool tool = menuTool(
        "menu_set_dietary",
        QStringLiteral("Saves the allergy checklist (the 14 UK allergens: ") + menuAllergenKeys() +
            QStringLiteral("; or none of them; anything else in other) and the diet tags (") +
            menuDietKeys() + QStringLiteral(", or none) of one or many dishes of ") +
            OwnerTools::siteName(server) +
            QStringLiteral(
                ", as the restaurant answers them. Allergens are the business’s own information: ask the "
                "owner, or propose values from what the business wrote (mark each proposal suggested: true) "
                "and let the owner check them; never add allergens or diets the owner didn’t say or "
                "confirm. The first call shows what would be saved; call again with confirm: true only "
                "after the owner says yes."),
        false);
    Json allergens = Json::array();
    for (const Allergen allergen : allAllergens())
        allergens.push_back(allergenKey(allergen));
    Json diets = Json::array();
    for (const Diet diet : offeredDiets())
        diets.push_back(dietKey(diet));
    // Lets the model say outright that a dish suits no diet, which differs from leaving diets out:
    // an omitted answer shows as "diets unchanged" in the preview.
    diets.push_back("none");
    Json entry = Json::object();
    entry["dish"] = menuTyped("string", "The dish’s id or name");
    entry["contains"] = menuList(std::move(allergens), "Which of the 14 it contains");
    entry["none"] = menuTyped("boolean", "true: none of the 14");
    entry["other"] = menuTyped("string", "Other allergens in the business’s words (optional)");
    entry["diets"] =
        menuList(std::move(diets), "The diets it suits, or [\"none\"]: only those the owner said; leave "
                                   "out to keep them as they are");
    entry["suggested"] =
        menuTyped("boolean", "true: you proposed these from its description; the owner checks them");
    Json items = Json::object();
    items["type"] = "object";
    items["properties"] = std::move(entry);
    // Only the dish is required of an entry. Whether the rest makes a usable answer is decided at
    // call time by MenuDietary::check, which can word the problem for the owner.
    items["required"] = Json::array({"dish"});
    Json dishes = Json::object();
    dishes["type"] = "array";
    dishes["items"] = std::move(items);
    dishes["description"] = "One entry per dish";
    tool.properties["dishes"] = std::move(dishes);
    tool.properties["confirm"] = OwnerTools::confirmProperty(true);
    tool.required = {QStringLiteral("dishes")};
    return tool;
}

// Neither dish nor category can be marked as required, since either one will do; only state is.
// setAvailable sorts out which was given.
AppTool MenuTools::setAvailableTool(AppServer& server) {
    AppTool tool =
        menuTool("menu_set_available",
                 QStringLiteral("Takes a dish (or a whole category) of ") + OwnerTools::siteName(server) +
                     QStringLiteral(" off the menu for now, or puts it back: sold out today, until a time, "
                                    "or until it is turned back on."),
                 false);
    Json state = Json::object();
    state["type"] = "string";
    // The same four words are tested again at the top of setAvailable, and three of them are
    // handed on as the kind of absence, so a new state has to be added in both places.
    state["enum"] = Json::array({"today", "until", "off", "back"});
    state["description"] =
        "today: sold out today; until: until [until]; off: until turned back on; back: on the menu again";
    tool.properties["dish"] = menuTyped("string", "The dish’s id or name (or give category)");
    tool.properties["category"] = menuTyped("string", "A whole category instead of one dish");
    tool.properties["state"] = std::move(state);
    tool.properties["until"] =
        menuTyped("string", "With until: a time today (18:30) or a date and time (2026-10-24 12:00)");
    tool.required = {QStringLiteral("state")};
    return tool;
}

// Without a menu table the list is empty and the model isn't shown these tools at all. runMenuTool
// still guards itself, as a call could name one anyway.
std::vector<AppTool> OwnerTools::menuTools(AppServer& server) {
    if (!MarketCatalog::menuTable(server.data.spec()))
        return {};
    return {MenuTools::needsFixingTool(server), MenuTools::setDietaryTool(server),
            MenuTools::setAvailableTool(server)};
}

// Takes the call by value, so its arguments live in this coroutine's frame while the handler runs.
// Moving them out in a branch is fine because only one branch is ever taken.
QCoro::Task<QString> OwnerTools::runMenuTool(OwnerCall call) {
    AppServer& server = call.server;
    // A site without a menu gets the menu's own refusal.
    MenuDietary(server.data).menu();
    // These names must match the ones given to menuTool in the builders; a name that differs ends
    // in the "Unknown tool" refusal below.
    if (call.name == u"menu_needs_fixing")
        co_return co_await MenuTools::needsFixing(server);
    if (call.name == u"menu_set_dietary")
        co_return co_await MenuTools::setDietary(server, std::move(call.args), call.confirm);
    if (call.name == u"menu_set_available")
        co_return co_await MenuTools::setAvailable(server, std::move(call.args), std::move(call.by));
    throw AppDataError(QStringLiteral("Unknown tool ") + call.name + u'.');
}

// Walks every dish once, skips those with no gap, and builds one line for each of the others from
// its gaps, its description, its earlier allergen text and its present diets. It changes nothing.
QCoro::Task<QString> MenuTools::needsFixing(AppServer& server) {
    MenuDietary dietary(server.data);
    // Kept as a local copy because description points into its fields and is read again for every
    // dish in the loop.
    const TableSpec menu = dietary.menu();
    const FieldSpec* description = menuDescriptionField(menu);
    const std::string descriptionId = description ? description->id : std::string();
    const std::vector<MenuDietary::DishWithGaps> dishes = co_await dietary.gaps();
    QStringList lines;
    qsizetype allergy = 0;
    qsizetype diet = 0;
    qsizetype picture = 0;
    for (const MenuDietary::DishWithGaps& dish : dishes) {
        const DishGaps& gaps = dish.gaps;
        // Skipped dishes still count in dishes.size(), which gives the closing summary its total.
        if (!gaps.noPicture && !gaps.needsAllergyInfo && !gaps.noDietInfo)
            continue;
        // The three counters overlap: a dish without allergy info and without a picture adds one
        // to both, so together they can exceed the number of lines.
        allergy += gaps.needsAllergyInfo ? 1 : 0;
        diet += gaps.noDietInfo ? 1 : 0;
        picture += gaps.noPicture ? 1 : 0;
        QStringList words;
        // A dish needing allergy info is in one of two states: there is a reading that waits for
        // the owner's yes, or there is nothing to go on.
        if (gaps.needsAllergyInfo)
            words.append(gaps.allergyToConfirm ? QStringLiteral("allergy info to confirm")
                                               : QStringLiteral("no allergy info"));
        if (gaps.noDietInfo)
            words.append(QStringLiteral("no diet info"));
        if (gaps.noPicture)
            words.append(QStringLiteral("no picture"));
        QStringList parts;
        parts.append(QStringLiteral("- ") + menuNameOf(menu, dish.row) + QStringLiteral(" (id ") +
                     platform::fields::textForm(platform::fields::member(dish.row, "id")) +
                     QStringLiteral("): ") + words.join(QStringLiteral(", ")));
        if (description) {
            const QString text = platform::fields::trimmed(
                platform::fields::textForm(platform::fields::member(dish.row, descriptionId.c_str())));
            if (!text.isEmpty())
                parts.append(QStringLiteral("description “") + text + QStringLiteral("”"));
        }
        // The old allergen text is shown just for dishes whose allergy info is still open, as the
        // raw material for a proposal.
        if (gaps.needsAllergyInfo) {
            const QString before = platform::fields::trimmed(
                platform::fields::textForm(platform::fields::member(dish.row, "allergens")));
            if (!before.isEmpty()) {
                QString part =
                    QStringLiteral("allergens the business wrote before: “") + before + QStringLiteral("”");
                // Shows how AllergyInfo::fromText understood the old wording next to that wording,
                // so the owner can compare the two. It is marked as unconfirmed because it's a
                // reading and not an answer.
                if (gaps.allergyToConfirm)
                    part += QStringLiteral(" (read as: ") +
                            QString::fromStdString(AllergyInfo::fromText(before.toStdString()).summary()) +
                            QStringLiteral("; to confirm)");
                parts.append(part);
            }
        }
        // Diets already answered are repeated even when only another gap put the dish here, so a
        // later save doesn't have to guess them.
        const DietInfo diets = DishDietary::fromRow(dish.row).diets;
        if (diets.isAnswered())
            parts.append(QStringLiteral("diets now: ") + (diets.none && diets.diets.empty()
                                                              ? QStringLiteral("none of them")
                                                              : menuDietLabels(diets.diets)));
        lines.append(parts.join(QStringLiteral("; ")));
    }
    if (lines.isEmpty())
        co_return QStringLiteral("Nothing to fix: every dish of ") + OwnerTools::siteName(server) +
            QStringLiteral(" has its allergy info, diets and a picture.");
    // With 12 dishes, of which one lacks allergy info and a picture, this starts "1 of 12 dishes
    // need fixing: 1 need allergy info, 0 diet info, 1 a picture."
    co_return QString::number(lines.size()) + QStringLiteral(" of ") + QString::number(dishes.size()) +
        QStringLiteral(" dishes need fixing: ") + QString::number(allergy) +
        QStringLiteral(" need allergy info, ") + QString::number(diet) + QStringLiteral(" diet info, ") +
        QString::number(picture) + QStringLiteral(" a picture.\n") + lines.join(u'\n') +
        QStringLiteral(
            "\nAllergy info is the business’s own: ask the owner for each dish, or propose values from what "
            "it wrote (marked suggested) for the owner to check, then save them with menu_set_dietary. "
            "Pictures are added in the app (Menu) or sent in this chat.");
}

// Pure formatting, with no lookup and no checks. A dish 7 called Soup with none set, no other text
// and no diets given reads "- Soup (id 7): none of the 14 allergens; diets unchanged".
QString MenuTools::previewLine(const DishAnswer& answer) {
    QString line = QStringLiteral("- ") + answer.name + QStringLiteral(" (id ") + QString::number(answer.id) +
                   QStringLiteral("): ");
    if (answer.allergy.none) {
        line += QStringLiteral("none of the 14 allergens");
    } else {
        QStringList labels;
        for (const Allergen allergen : answer.allergy.contains)
            labels.append(QString::fromUtf8(allergenLabel(allergen)));
        line += QStringLiteral("contains ") + labels.join(QStringLiteral(", "));
    }
    // Added after either branch above, so the business's own words also appear next to "none of
    // the 14 allergens".
    if (!answer.allergy.other.empty())
        line += QStringLiteral(", also ") + QString::fromStdString(answer.allergy.other);
    line += QStringLiteral("; ");
    // Three cases are kept apart: no diets answer leaves the stored ones alone, an explicit none
    // with an empty list says it suits none, and otherwise the list is named.
    if (!answer.diets)
        line += QStringLiteral("diets unchanged");
    else if (answer.diets->none && answer.diets->diets.empty())
        line += QStringLiteral("suits none of the diets");
    else
        line += QStringLiteral("diets ") + menuDietLabels(answer.diets->diets);
    if (answer.suggested)
        line += QStringLiteral(" (suggested from its description: check it)");
    return line;
}

// Adds no checks of its own, so callers run MenuDietary::check and the duplicate test first, as
// setDietary does. The answers are moved in and are used up afterwards, and data must outlive the
// awaited task.
QCoro::Task<void> MenuTools::saveAll(AppData& data, std::vector<DishAnswer> answers) {
    MenuDietary dietary(data);
    co_await dietary.saveAll(std::move(answers));
}

// Resolves each entry to a dish, checks all of them, and only then either previews or saves. The
// preview isn't remembered between calls: a confirmed call must bring the dishes again and goes
// through the same checks.
QCoro::Task<QString> MenuTools::setDietary(AppServer& server, Json args, bool confirm) {
    std::vector<Json> entries;
    const Json& dishes = platform::fields::member(args, "dishes");
    // Elements that aren't objects are passed over, so a list holding only names as text leaves
    // entries empty and meets the refusal below.
    if (dishes.is_array())
        for (const Json& entry : dishes)
            if (entry.is_object())
                entries.push_back(entry);
    if (entries.empty())
        throw AppDataError(QStringLiteral("Give the dishes and their allergens."));
    // Exactly 100 entries still pass. The limit comes before the loop that looks up each dish in
    // turn.
    if (entries.size() > 100)
        throw AppDataError(QStringLiteral("At most 100 dishes at a time."));
    MenuDietary dietary(server.data);
    std::vector<DishAnswer> answers;
    for (Json& entry : entries) {
        DishAnswer answer = co_await dietary.answerFor(std::move(entry));
        answers.push_back(std::move(answer));
    }
    // Problems are gathered over all answers before throwing, so the owner hears of every faulty
    // dish at once and not one per attempt.
    QStringList problems;
    for (const DishAnswer& answer : answers)
        if (const std::optional<std::string> problem = MenuDietary::check(answer))
            problems.append(answer.name + QStringLiteral(": ") + QString::fromStdString(*problem));
    if (!problems.isEmpty())
        throw AppDataError(problems.join(u' '));
    // Compares resolved ids and so must come after answerFor: the same dish may be given once by
    // id and once by name, which the raw entries wouldn't show.
    QSet<qint64> seen;
    for (const DishAnswer& answer : answers) {
        if (seen.contains(answer.id))
            throw AppDataError(QStringLiteral("A dish is given twice: give each once."));
        seen.insert(answer.id);
    }
    QStringList lines;
    QStringList names;
    bool suggested = false;
    // Names and preview lines are taken now because the answers are moved away on saving, yet the
    // closing message and the audit entry still need them. The count n is taken early for the same
    // reason.
    for (const DishAnswer& answer : answers) {
        lines.append(previewLine(answer));
        names.append(answer.name);
        suggested = suggested || answer.suggested;
    }
    const QString site = OwnerTools::siteName(server);
    const qsizetype n = static_cast<qsizetype>(answers.size());
    // Up to this point nothing has been stored, so returning here leaves the menu as it was.
    if (!confirm)
        co_return QStringLiteral("Would save, as ") + site + QStringLiteral("’s own allergy information:") +
            u'\n' + lines.join(u'\n') + u'\n' +
            (suggested ? QStringLiteral(
                             "Some of these are suggestions from the descriptions: the owner must check each "
                             "one. ")
                       : QString()) +
            OwnerTools::askFirst(
                QStringLiteral("save these for ") +
                (n == 1 ? QStringLiteral("this dish")
                        : QStringLiteral("these ") + QString::number(n) + QStringLiteral(" dishes")));
    // If saving throws, the audit entry, the hook and the "Done" text are all skipped, so none of
    // them reports a save that failed.
    co_await saveAll(server.data, std::move(answers));
    const QString action = QStringLiteral("saved the allergy info and diets of ") + menuDishes(n) +
                           QStringLiteral(": ") + names.join(QStringLiteral(", "));
    co_await OwnerTools::audit(server, action);
    menuChanged(server);
    // Read afresh after the save and over the whole menu, not just the dishes given: saving 2
    // dishes while 5 others lack allergy info ends with "5 dishes still need allergy info".
    const std::vector<MenuDietary::DishWithGaps> after = co_await dietary.gaps();
    qsizetype missing = 0;
    for (const MenuDietary::DishWithGaps& dish : after)
        missing += dish.gaps.needsAllergyInfo ? 1 : 0;
    co_return QStringLiteral("Done: saved for ") + menuDishes(n) +
        QStringLiteral(" (customers see it now):\n") + lines.join(u'\n') + u'\n' +
        (missing ? menuDishes(missing) +
                       QStringLiteral(" still need allergy info (menu_needs_fixing lists them).")
                 : QStringLiteral("Every dish has its allergy info now."));
}

// Applies at once, without a preview or a confirm. Putting a dish back and taking it off share one
// path and differ only in kind and in the wording.
QCoro::Task<QString> MenuTools::setAvailable(AppServer& server, Json args, QString by) {
    const QString state = platform::fields::textForm(platform::fields::member(args, "state"));
    if (state != u"today" && state != u"until" && state != u"off" && state != u"back")
        throw AppDataError(QStringLiteral("Say today, until, off or back."));
    const QString who = by.isEmpty() ? QStringLiteral("The owner’s assistant") : by;
    // No value means back on the menu; otherwise the state word itself is passed on as the kind of
    // absence.
    const std::optional<QString> kind = state == u"back" ? std::nullopt : std::optional<QString>(state);
    // A missing or null until is accepted here, but a number such as 1830 is refused, since it
    // doesn't say whether it is a time or a date.
    const Json& untilArg = platform::fields::member(args, "until");
    if (!untilArg.is_null() && !untilArg.is_string())
        throw AppDataError(QStringLiteral("Give until as a text: a time today (18:30) or a date and time "
                                          "(2026-10-24 12:00)."));
    const QString until = untilArg.is_string() ? platform::toQString(untilArg.get<std::string>()) : QString();
    const QString category =
        platform::fields::trimmed(platform::fields::textForm(platform::fields::member(args, "category")));
    MenuAvailability availability(server.data);
    QString subject;
    try {
        // A category wins when both are given, and dish is then not looked at. A category of
        // blanks counts as not given because it was trimmed.
        if (!category.isEmpty()) {
            co_await availability.setCategory(category, who, kind, until);
            subject = QStringLiteral("everything in ") + category;
        } else {
            MenuDietary dietary(server.data);
            // Handed over as Json and not as text, so findDish can still tell a numeric id from a
            // name.
            const Json reference = platform::fields::member(args, "dish");
            const Json dish = co_await dietary.findDish(reference);
            // The id comes from the row that was found, as the caller may have given only a name.
            const qint64 id = platform::fields::truncatedInteger(platform::fields::member(dish, "id"));
            co_await availability.dish(id, who, kind, until);
            subject = menuNameOf(dietary.menu(), dish);
        }
    } catch (const MenuAvailabilityError& error) {
        // Turns the availability error into the type the other refusals here use, keeping its
        // message. Other exceptions, such as a refusal from findDish, pass through unchanged.
        throw AppDataError(error.message());
    }
    // Reads, for example, "took Soup off the menu (today)". The until time itself isn't part of
    // the audit text; it appears only in the answer below.
    const QString action =
        state == u"back"
            ? QStringLiteral("put ") + subject + QStringLiteral(" back on the menu")
            : QStringLiteral("took ") + subject + QStringLiteral(" off the menu (") + state + u')';
    co_await OwnerTools::audit(server, action);
    menuChanged(server);
    if (state == u"back")
        co_return QStringLiteral("Done: ") + subject + QStringLiteral(" is on the menu again.");
    // Repeats until as the caller wrote it: "18:30" gives "is off the menu until 18:30."
    const QString when = state == u"today"   ? QStringLiteral("for today")
                         : state == u"until" ? QStringLiteral("until ") + until
                                             : QStringLiteral("until it is turned back on");
    co_return QStringLiteral("Done: ") + subject + QStringLiteral(" is off the menu ") + when + u'.';
}

} // namespace harlune
