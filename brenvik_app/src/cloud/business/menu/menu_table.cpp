/*
 * Turns the menu's field list and its JSON dishes into what the screens show: category groups,
 * each dish's gaps, and the texts for them. MenuRoles::of first works out which field plays which
 * part, and groupMenu and DishGaps::of both start from its answer. Gaps then flow one way:
 * DishGaps::read looks at a dish, DishGaps::of applies the exemption, dishGapCountsOf adds up the
 * menu, and the headline and detail functions word the totals through menuWord and dishCount.
 * Nothing is cached, so each call reads the menu as it is at that moment.
 */
#include "brenvik_app/src/cloud/business/menu/menu_table.h"

#include "brenvik_app/src/cloud/business/menu/menu_words.h"
#include "harlune_model/apps/dietary.h"
#include "platform/json/json_fields.h"

#include <QHash>

#include <cmath>

namespace brenvik {

namespace fields = platform::fields;

// A later field of a type already taken matches no branch and is passed over: with text fields
// "title" and "description", "title" becomes the name key.
MenuRoles MenuRoles::of(const BusinessMenu& menu) {
    MenuRoles roles;
    bool named = false;
    for (const MenuField& field : menu.fields) {
        if (field.type == u"text" && !named) {
            roles.nameKey = field.id;
            named = true;
        } else if (field.type == u"choice" && field.id == u"category" && !roles.category) {
            roles.category = &field;
        } else if (field.type == u"money" && !roles.price) {
            roles.price = &field;
        } else if (field.type == u"spice" && !roles.spice) {
            roles.spice = &field;
        } else if (field.type == u"image" && !roles.picture) {
            roles.picture = &field;
        }
    }
    // A second pass is needed because "spicy" is dropped only if a spice field exists, and that
    // field may come later in the table than "spicy".
    for (const MenuField& field : menu.fields) {
        if (field.type != u"yesno" || field.id == u"vegetarian" || field.id == u"vegan" ||
            field.id == u"gluten_free" || (field.id == u"spicy" && roles.spice))
            continue;
        roles.flags.push_back(&field);
    }
    return roles;
}

// Booleans, null, arrays and objects give an empty text, which callers treat as missing. Texts are
// not trimmed here, so callers trim where blanks matter.
QString menuText(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_float())
        return QString::number(value.get<double>());
    return {};
}

std::optional<qint64> menuWhole(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bound lies just under 2^53, where doubles still hold whole numbers exactly, and it
        // keeps the cast within range. 8.9 gives 8 and -2.7 gives -2; NaN and infinity give none.
        if (std::isfinite(number) && std::fabs(number) < 9e15)
            return static_cast<qint64>(std::trunc(number));
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        // The whole trimmed text must be an integer: " 12 " gives 12, while "8.5" gives none.
        const qint64 whole = platform::stringOf(value).trimmed().toLongLong(&ok);
        if (ok)
            return whole;
    }
    return std::nullopt;
}

bool dishWaitsCheck(const Json& dish) {
    // Only a JSON true counts; any other value leaves the decision to the allergy state.
    if (fields::member(dish, "confirmation_pending") == Json(true))
        return true;
    return harlune::DishDietary::fromJson(dish).allergy.state() == harlune::AllergyState::confirm;
}

// With options Starters, Mains and dishes in the order Drinks, Mains, Starters, the groups come
// out as Starters, Mains, Drinks. Without a category field, all matching dishes share one group
// with an empty key. Positions index the full menu.items, even under a search.
std::vector<MenuGroup> groupMenu(const BusinessMenu& menu, const QString& query) {
    const MenuRoles roles = MenuRoles::of(menu);
    const QString needle = query.trimmed().toLower();
    QHash<QString, int> byKey;
    std::vector<MenuGroup> found;
    for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
        const Json& dish = menu.items[static_cast<std::size_t>(i)];
        if (!needle.isEmpty()) {
            // Name and description are searched as one text, so a query may also match across the
            // space that joins them.
            const QString text = menuText(fields::member(dish, roles.nameKey.toStdString().c_str())) +
                                 QLatin1Char(' ') + menuText(fields::member(dish, "description"));
            if (!text.toLower().contains(needle))
                continue;
        }
        const QString key =
            roles.category
                ? menuText(fields::member(dish, roles.category->id.toStdString().c_str())).trimmed()
                : QString();
        auto at = byKey.constFind(key);
        if (at == byKey.constEnd()) {
            at = byKey.insert(key, static_cast<int>(found.size()));
            found.push_back(MenuGroup{key, {}});
        }
        found[static_cast<std::size_t>(*at)].dishes.push_back(i);
    }
    std::vector<MenuGroup> ordered;
    std::vector<bool> taken(found.size(), false);
    if (roles.category) {
        for (const QString& option : roles.category->options) {
            // Options are trimmed like the dish keys, or the two would not meet. An option without
            // matching dishes adds no group, and a repeated option is stopped by `taken`.
            const auto at = byKey.constFind(option.trimmed());
            if (at == byKey.constEnd() || taken[static_cast<std::size_t>(*at)])
                continue;
            taken[static_cast<std::size_t>(*at)] = true;
            ordered.push_back(found[static_cast<std::size_t>(*at)]);
        }
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!taken[i])
            ordered.push_back(std::move(found[i]));
    }
    return ordered;
}

// Without a picture field no dish can lack a photo; with one, a blank value counts as missing.
// Allergy facts still to confirm set both `confirm` and `allergy`.
DishGaps DishGaps::read(const Json& dish, const std::optional<QString>& pictureField) {
    const harlune::DishDietary facts = harlune::DishDietary::fromJson(dish);
    DishGaps gaps;
    gaps.photo = pictureField &&
                 menuText(fields::member(dish, pictureField->toStdString().c_str())).trimmed().isEmpty();
    gaps.allergy = facts.allergy.state() != harlune::AllergyState::given;
    gaps.diets = !facts.diets.isAnswered();
    gaps.confirm = facts.allergy.state() == harlune::AllergyState::confirm;
    return gaps;
}

DishGaps DishGaps::of(const BusinessMenu& menu, const Json& dish) {
    const MenuRoles roles = MenuRoles::of(menu);
    DishGaps gaps = read(dish, roles.picture ? std::optional<QString>(roles.picture->id) : std::nullopt);
    // Diet and photo gaps stay, so an exempt dish can still need fixing.
    if (fields::member(dish, "allergy_check_exempt") == Json(true)) {
        gaps.allergy = false;
        gaps.confirm = false;
    }
    return gaps;
}

// A dish lacking both diets and a picture adds one to each of those counts but only one to `any`,
// so `any` can be less than their sum.
DishGapCounts dishGapCountsOf(const BusinessMenu& menu) {
    DishGapCounts counts;
    for (const Json& dish : menu.items) {
        const DishGaps gaps = DishGaps::of(menu, dish);
        counts.allergy += gaps.allergy ? 1 : 0;
        counts.diets += gaps.diets ? 1 : 0;
        counts.photo += gaps.photo ? 1 : 0;
        counts.any += gaps.needsFixing() ? 1 : 0;
    }
    return counts;
}

// `confirm` only changes the wording of an allergy gap; on its own it adds no text.
QStringList gapTexts(const QString& wording, const DishGaps& gaps) {
    QStringList texts;
    if (gaps.allergy)
        texts << menuWord(wording, gaps.confirm ? QStringLiteral("Allergy info to confirm")
                                                : QStringLiteral("No allergy info"));
    if (gaps.diets)
        texts << menuWord(wording, QStringLiteral("No diet info"));
    if (gaps.photo)
        texts << menuWord(wording, QStringLiteral("No picture"));
    return texts;
}

// Allergy gaps take precedence: with allergy 2 and any 5 the headline counts 2 dishes.
QString gapsHeadline(const QString& wording, const DishGapCounts& counts) {
    if (counts.allergy >= 1)
        return dishCount(wording, counts.allergy, menuWord(wording, QStringLiteral("need allergy info")));
    return dishCount(wording, counts.any, menuWord(wording, QStringLiteral("need fixing")));
}

QString gapsDetail(const QString& wording, const DishGapCounts& counts) {
    QStringList parts;
    if (counts.diets > 0)
        parts << dishCount(wording, counts.diets, menuWord(wording, QStringLiteral("without diet info")));
    if (counts.photo > 0)
        parts << dishCount(wording, counts.photo, menuWord(wording, QStringLiteral("without a picture")));
    return parts.join(menuSeparator(wording));
}

} // namespace brenvik
