/*
 * Turns a style id, an accent, a currency and a list of dishes into the colours, corner radius and
 * menu sections of a small website sketch. The setters store their input and emit changed(); the
 * getters work everything out from the stored values on each call, so no cached result can go
 * stale. Dishes stay in their QVariant form and are parsed again whenever sections() or moreLine()
 * needs them.
 */
#include "harlune_ui/ui/setup/site_sketch.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/menu_dish.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/ui/setup/setup_words.h"
#include "harlune_ui/ui/site_preview/preset_look.h"
#include "platform/json/json.h"

#include <QVariantMap>

#include <algorithm>
#include <vector>

namespace harlune::ui {

namespace {

namespace words = setup_words;

// Shared by sections() and moreLine(), so the number of categories drawn and the number reported
// as left out always add up.
constexpr std::size_t shownCategories = 4;
constexpr std::size_t shownDishes = 4;

SiteLook lookOf(const QString& style, const QString& accent) {
    return SiteLook::of(style.toStdString(), accent.toStdString());
}

QColor colour(const std::string& hex) {
    return hexColor(QString::fromStdString(hex));
}

// Prices are whole hundredths and become a decimal only for display: 1250 gives "12.50" after the
// currency, 5 gives "0.05".
QString money(const QString& currency, std::int64_t hundredths) {
    return currency + QString::number(static_cast<double>(hundredths) / 100.0, 'f', 2);
}

std::vector<MenuDish> dishesOf(const QVariantList& list) {
    std::vector<MenuDish> dishes;
    dishes.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& value : list)
        dishes.push_back(MenuDish::fromJson(platform::fromVariant(value)));
    return dishes;
}

// Vegan takes the place of vegetarian, so a dish flagged as both shows only VG. A vegan,
// gluten-free soup gives "Soup  VG  GF", with two spaces between parts.
QString nameWithMarks(const MenuDish& dish) {
    QStringList parts{QString::fromStdString(dish.name)};
    if (dish.vegan)
        parts.append(QStringLiteral("VG"));
    else if (dish.vegetarian)
        parts.append(QStringLiteral("V"));
    if (dish.glutenFree)
        parts.append(QStringLiteral("GF"));
    if (dish.spicy)
        parts.append(QStringLiteral("\U0001F336"));
    return parts.join(QStringLiteral("  "));
}

// A dish without prices gives an empty text. Prices of 850 and 1100 with the currency "£" give
// "£8.50 / £11.00".
QString priceOf(const MenuDish& dish, const QString& currency) {
    QString text = dish.price ? money(currency, *dish.price) : QString();
    if (dish.priceLarge)
        text += QStringLiteral(" / ") + money(currency, *dish.priceLarge);
    return text;
}

} // namespace

void SiteSketch::setStyleId(const QString& id) {
    if (_styleId == id)
        return;
    _styleId = id;
    Q_EMIT changed();
}

void SiteSketch::setAccent(const QString& accent) {
    if (_accent == accent)
        return;
    _accent = accent;
    Q_EMIT changed();
}

// Has no equality check, unlike the other setters, so assigning the same list again still emits
// changed().
void SiteSketch::setDishes(const QVariantList& dishes) {
    _dishes = dishes;
    Q_EMIT changed();
}

void SiteSketch::setCurrency(const QString& currency) {
    if (_currency == currency)
        return;
    _currency = currency;
    Q_EMIT changed();
}

QColor SiteSketch::background() const {
    return colour(lookOf(_styleId, _accent).palette.bg);
}

QColor SiteSketch::surface() const {
    return colour(lookOf(_styleId, _accent).palette.surface);
}

QColor SiteSketch::ink() const {
    return colour(lookOf(_styleId, _accent).palette.ink);
}

QColor SiteSketch::muted() const {
    return colour(lookOf(_styleId, _accent).palette.muted);
}

QColor SiteSketch::line() const {
    return colour(lookOf(_styleId, _accent).palette.line);
}

QColor SiteSketch::accentColour() const {
    return colour(lookOf(_styleId, _accent).palette.accent);
}

QColor SiteSketch::onAccent() const {
    return colour(lookOf(_styleId, _accent).palette.onAccent);
}

// Limits the style's own radius to what the sketch draws: 24 becomes 16, and a negative value
// becomes 0. The accent plays no part, so the full look is not built.
int SiteSketch::radius() const {
    return std::clamp(SiteStyle::byId(_styleId.toStdString()).radius, 0, 16);
}

bool SiteSketch::serif() const {
    const SiteLook look = lookOf(_styleId, _accent);
    // A look without fonts counts as not serif; the first test also guards the access that
    // follows.
    return look.fonts && look.fonts->serif;
}

// Groups the dishes by category, going through the whole list once for each category shown. Dishes
// keep their list order within a section.
QVariantList SiteSketch::sections() const {
    const std::vector<MenuDish> dishes = dishesOf(_dishes);
    const std::vector<std::string> categories = MenuReader::distinctTrimmed(dishes);
    QVariantList sections;
    for (std::size_t c = 0; c < categories.size() && c < shownCategories; ++c) {
        QVariantList shown;
        for (const MenuDish& dish : dishes) {
            // The categories were trimmed when collected, so the dish's own text is trimmed before
            // comparing; otherwise " Drinks " would match no section.
            if (QString::fromStdString(dish.category).trimmed().toStdString() != categories[c])
                continue;
            // Ends only this category's pass; the outer loop goes on to the next one. A fifth
            // matching dish is dropped without a notice, as moreLine() counts categories alone.
            if (static_cast<std::size_t>(shown.size()) == shownDishes)
                break;
            shown.append(
                QVariantMap{{QStringLiteral("name"), nameWithMarks(dish)},
                            {QStringLiteral("description"), QString::fromStdString(dish.description)},
                            {QStringLiteral("price"), priceOf(dish, _currency)}});
        }
        const QString title = categories[c].empty() ? words::other : QString::fromStdString(categories[c]);
        sections.append(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("dishes"), shown}});
    }
    return sections;
}

// Empty when nothing is left out: four categories give no line, while seven give "…and 3 more
// categories". The comparison comes before the subtraction because both counts are unsigned and
// would wrap below zero.
QString SiteSketch::moreLine() const {
    const std::size_t count = MenuReader::distinctTrimmed(dishesOf(_dishes)).size();
    return count > shownCategories ? words::moreCategories.arg(count - shownCategories) : QString();
}

} // namespace harlune::ui

#include "moc_site_sketch.cpp"
