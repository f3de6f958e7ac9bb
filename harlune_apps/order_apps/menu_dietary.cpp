/*
 * Resolves an owner's answer about a dish to one menu row, checks it and stores it. A JSON answer
 * goes through answerFor, which calls findDish, and comes out as a DishAnswer; save hands that to
 * saveAll, which runs check and then writes through saveDietaryFacts. Reading and saving are
 * separate steps, so a caller can show or alter the DishAnswer in between. The class holds nothing
 * but a reference to the app data, which has to outlive it and its running coroutines.
 */
#include "harlune_apps/order_apps/menu_dietary.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QStringList>

#include <cmath>
#include <utility>

namespace harlune {

namespace {

// Shared by findDish and gaps, so that both work on the same span of menu rows.
constexpr qint64 dietaryRowLimit = 5000;

AppDataError dietaryNoDishWithId(qint64 id) {
    return AppDataError(QStringLiteral("There is no dish with id ") + QString::number(id) + u'.');
}

QString dietaryNameOf(const TableSpec& menu, const Json& row) {
    return platform::fields::textForm(platform::fields::member(row, SpecQueries::labelField(menu).c_str()));
}

// The id a reference gives: a number taken as a whole number, or a text that is one.
std::optional<qint64> dietaryIdOf(const Json& reference) {
    if (reference.is_number())
        return platform::fields::truncatedInteger(reference);
    // A text is trimmed first, so " 12 " gives 12. findDish tries the id before the name, so a
    // text that is a whole number is not searched as a name.
    if (reference.is_string())
        return platform::fields::parseInteger(platform::ecma::trim(platform::stringOf(reference)));
    return std::nullopt;
}

// Gives the id beside each name, so the next reference can settle the matter even when names are
// equal: More than one dish matches "pie": Fish pie (id 3), Apple pie (id 7).
QString dietaryAmbiguity(const QString& reference, const TableSpec& menu,
                         const std::vector<const Json*>& rows) {
    QStringList listed;
    for (const Json* row : rows)
        listed.append(dietaryNameOf(menu, *row) + QStringLiteral(" (id ") +
                      platform::fields::textForm(platform::fields::member(*row, "id")) + u')');
    return QStringLiteral("More than one dish matches \"") + reference + QStringLiteral("\": ") +
           listed.join(QStringLiteral(", ")) + u'.';
}

// Lower case, with each run of white space and hyphens as "_" ("Gluten free", "gluten-free").
QString dietaryKeyOf(const QString& text) {
    const QString lower = platform::ecma::trim(text).toLower();
    QString key;
    // Remembers a run of separators until the next kept character, so "gluten - free" gets a
    // single "_" and becomes "gluten_free".
    bool gap = false;
    for (const QChar c : lower) {
        if (c == u'-' || platform::ecma::isSpace(c)) {
            gap = true;
            continue;
        }
        if (gap)
            key.append(u'_');
        gap = false;
        key.append(c);
    }
    // After the trim, a run can still end the text if it has a hyphen: "vegan-" becomes "vegan_"
    // and so does not equal "vegan".
    if (gap)
        key.append(u'_');
    return key;
}

QString dietaryAllergenKeys() {
    QStringList keys;
    for (const Allergen allergen : allAllergens())
        keys.append(QString::fromLatin1(allergenKey(allergen)));
    return keys.join(QStringLiteral(", "));
}

QString dietaryOfferedKeys() {
    QStringList keys;
    for (const Diet diet : offeredDiets())
        keys.append(QString::fromLatin1(dietKey(diet)));
    return keys.join(QStringLiteral(", "));
}

// Anything but an array gives an empty list, so an answer without the member reads like one with
// an empty list.
QStringList dietaryTextsOf(const Json& list) {
    QStringList texts;
    if (list.is_array())
        for (const Json& entry : list)
            texts.append(platform::fields::textForm(entry));
    return texts;
}

QCoro::Task<void> saveDietaryFacts(AppData& data, QString table, DishAnswer answer, const LockHold* held) {
    // The row is read again here, inside the transaction, because the dish may have gone since the
    // answer was read.
    const std::optional<Json> row = co_await data.row(table, answer.id, true);
    if (!row)
        throw dietaryNoDishWithId(answer.id);
    // Without diets in the answer, the row's present ones are taken, and the ticks and "_diets"
    // below are written from them again.
    const DietInfo diets = answer.diets ? *answer.diets : DishDietary::fromRow(*row).diets;
    // Saving counts as the owner's confirmation, so the confirmed copy is what both the visible
    // text and "_allergy" are made from.
    const AllergyInfo allergy = answer.allergy.confirmedCopy();

    const TableSpec& menu = data.tableOf(table);
    // Visible fields are written only where this menu has them: a table without an "allergens"
    // field or a tick for some diet still gets the full facts in the patch below.
    Json changes = Json::object();
    if (menu.fieldNamed("allergens"))
        changes["allergens"] = allergy.summary();
    const Json flags = dietFlags(diets);
    for (const auto& [key, value] : flags.items())
        if (menu.fieldNamed(key))
            changes[key] = value;
    if (!changes.empty())
        co_await data.update(table, answer.id, std::move(changes), false, held);

    // The full facts come from the same two objects as the visible fields, so the two forms agree.
    // The review entry is set to null in the same patch, so it does not outlast the confirmed
    // answer.
    Json parts = Json::object();
    parts["_allergy"] = allergy.toJson();
    parts["_diets"] = diets.toJson();
    parts["_menu_review"] = nullptr;
    co_await data.patch(table, answer.id, std::move(parts), false, held);
}

} // namespace

MenuDietary::MenuDietary(AppData& data)
    : _data(data) {}

// findDish and gaps keep this reference across a co_await, so the app's spec must stay in place
// while they run.
const TableSpec& MenuDietary::menu() const {
    const TableSpec* menu = MarketCatalog::menuTable(_data.spec());
    if (!menu)
        throw AppDataError(platform::toQString(_data.spec().name) + QStringLiteral(" has no menu."));
    return *menu;
}

QCoro::Task<Json> MenuDietary::findDish(Json reference) {
    const TableSpec& table = menu();
    const AppData::RowsOptions options{.limit = dietaryRowLimit, .manager = true};
    const std::vector<Json> rows = co_await _data.rows(platform::toQString(table.id), options);

    // Once the reference reads as an id, the search ends here: an unknown id is refused and not
    // tried as a name.
    if (const std::optional<qint64> id = dietaryIdOf(reference)) {
        for (const Json& row : rows)
            if (platform::fields::member(row, "id") == Json(*id))
                co_return row;
        throw dietaryNoDishWithId(*id);
    }
    const QString given = platform::fields::textForm(reference);
    const QString wanted = platform::ecma::trim(given).toLower();
    // An empty text must stop here, since each name contains it and the partial search would match
    // the whole menu.
    if (wanted.isEmpty())
        throw AppDataError(QStringLiteral("Say which dish (its id or name)."));
    // Both lists point into rows, which lives as long as this coroutine; the dish is copied out on
    // return. An exact match lands in partial too.
    std::vector<const Json*> exact;
    std::vector<const Json*> partial;
    for (const Json& row : rows) {
        const QString name = dietaryNameOf(table, row).toLower();
        if (platform::ecma::trim(name) == wanted)
            exact.push_back(&row);
        if (name.contains(wanted))
            partial.push_back(&row);
    }
    // Exact matches are judged first, so "cola" finds the dish "Cola" although "Diet Cola"
    // contains it as well. Two dishes both named "Cola" are refused as ambiguous without a look at
    // the partial list.
    for (const std::vector<const Json*>* matches : {&exact, &partial}) {
        if (matches->size() == 1)
            co_return *matches->front();
        if (matches->size() > 1)
            throw AppDataError(dietaryAmbiguity(given, table, *matches));
    }
    throw AppDataError(QStringLiteral("No dish on the menu matches \"") + given + QStringLiteral("\"."));
}

QCoro::Task<std::vector<MenuDietary::DishWithGaps>> MenuDietary::gaps() {
    const TableSpec& table = menu();
    // Stays empty if the menu has no image field; otherwise it is the first one in field order.
    std::optional<std::string> picture;
    for (const FieldSpec& field : table.fields)
        if (field.type == "image") {
            picture = field.id;
            break;
        }
    const AppData::RowsOptions options{.limit = dietaryRowLimit, .manager = true};
    const std::vector<Json> rows = co_await _data.rows(platform::toQString(table.id), options);
    std::vector<DishWithGaps> lacking;
    std::vector<DishWithGaps> complete;
    for (const Json& row : rows) {
        DishWithGaps dish{.row = row, .gaps = DishGaps::of(DishDietary::fromRow(row), row, picture)};
        // One gap of the three is enough to put a dish in the first group. Within both groups the
        // dishes keep the order of the rows.
        const bool lacks = dish.gaps.needsAllergyInfo || dish.gaps.noDietInfo || dish.gaps.noPicture;
        (lacks ? lacking : complete).push_back(std::move(dish));
    }
    for (DishWithGaps& dish : complete)
        lacking.push_back(std::move(dish));
    co_return lacking;
}

QCoro::Task<DishAnswer> MenuDietary::answerFor(Json answer) {
    using platform::fields::member;
    // The members are tried in this order and null counts as not given: with "dish" and "id" both
    // set, "dish" decides.
    Json reference = member(answer, "dish");
    if (reference.is_null())
        reference = member(answer, "id");
    if (reference.is_null())
        reference = member(answer, "name");
    const Json dish = co_await findDish(std::move(reference));

    std::vector<Allergen> contains;
    // Unknown texts are collected before refusing, so one message names them all.
    QStringList unknownAllergens;
    for (const QString& text : dietaryTextsOf(member(answer, "contains"))) {
        if (const std::optional<Allergen> allergen = allergenByKey(platform::toStdString(text)))
            contains.push_back(*allergen);
        else
            unknownAllergens.append(text);
    }
    if (!unknownAllergens.isEmpty())
        throw AppDataError(QStringLiteral("Not one of the 14 allergens: ") +
                           unknownAllergens.join(QStringLiteral(", ")) + QStringLiteral(". They are ") +
                           dietaryAllergenKeys() + QStringLiteral("; anything else goes in other."));

    const QStringList dietTexts = dietaryTextsOf(member(answer, "diets"));
    QStringList unknownDiets;
    for (const QString& text : dietTexts) {
        // "none" passes the check but stays in dietTexts, which matters further down: a list of
        // just "none" is not empty and so replaces the dish's diets.
        if (text == QLatin1String("none"))
            continue;
        const QString key = dietaryKeyOf(text);
        bool offered = false;
        for (const Diet diet : offeredDiets())
            offered = offered || key == QLatin1String(dietKey(diet));
        if (!offered)
            unknownDiets.append(text);
    }
    if (!unknownDiets.isEmpty())
        throw AppDataError(QStringLiteral("Unknown diet: ") + unknownDiets.join(QStringLiteral(", ")) +
                           QStringLiteral(". They are ") + dietaryOfferedKeys() +
                           QStringLiteral(", or none."));

    DishAnswer read;
    // Id and name come from the row found, not from the reference, so saving does not depend on
    // how the dish was named.
    read.id = platform::fields::truncatedInteger(member(dish, "id"));
    read.name = dietaryNameOf(menu(), dish);
    // The flag must be the JSON value true; a text such as "true" does not count.
    read.allergy =
        AllergyInfo::make(std::move(contains), member(answer, "none") == Json(true),
                          platform::toStdString(platform::fields::textForm(member(answer, "other"))), false);
    // An empty or absent list leaves diets unset, which saveDietaryFacts takes as "keep the
    // present ones". The texts go on as given, so fromList and the check above have to accept the
    // same spellings.
    if (!dietTexts.isEmpty()) {
        Json list = Json::array();
        for (const QString& text : dietTexts)
            list.push_back(platform::toStdString(text));
        read.diets = DietInfo::fromList(list);
    }
    read.suggested = member(answer, "suggested") == Json(true);
    co_return read;
}

// Reports the first problem, allergy before diets; unset diets are not checked.
std::optional<std::string> MenuDietary::check(const DishAnswer& answer) {
    if (std::optional<std::string> problem = answer.allergy.problem())
        return problem;
    if (answer.diets)
        return answer.diets->problem();
    return std::nullopt;
}

// Goes through saveAll as a list of one, so a single dish gets the same checks, lock and
// transaction.
QCoro::Task<void> MenuDietary::save(DishAnswer answer) {
    std::vector<DishAnswer> one;
    one.push_back(std::move(answer));
    co_await saveAll(std::move(one));
}

QCoro::Task<void> MenuDietary::saveAll(std::vector<DishAnswer> answers) {
    // All answers are checked before the lock is taken, so one bad answer stops the whole batch
    // early. The dish's name in the message tells which one it was.
    for (const DishAnswer& answer : answers)
        if (const std::optional<std::string> problem = check(answer))
            throw AppDataError(answer.name + QStringLiteral(": ") + platform::toQString(*problem));
    const QString table = platform::toQString(menu().id);
    // Under the app's lock and in one transaction: the visible fields and the facts change together.
    auto work = [this, &table, &answers](const LockHold& hold) -> QCoro::Task<void> {
        // The captured locals belong to saveAll's frame, which waits for this work to end. Writes
        // must go through bound, the AppData the transaction hands in, and not through _data.
        auto inTransaction = [&table, &answers, &hold](AppData& bound) -> QCoro::Task<void> {
            // Answers are written in order, so if a dish occurs twice, the later allergy facts
            // stand.
            for (const DishAnswer& answer : answers)
                co_await saveDietaryFacts(bound, table, answer, &hold);
        };
        co_await _data.inTransaction(std::move(inTransaction));
    };
    co_await _data.locked(std::move(work));
}

} // namespace harlune
