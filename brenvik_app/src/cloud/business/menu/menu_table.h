#pragma once

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/cloud/business/hub/offers_view.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

// Where the screens find a dish's facts in the menu table: always the first field of the type, in table
// order.
struct MenuRoles {
    // Type "text"; "name" when the table has none.
    QString nameKey = QStringLiteral("name");
    // Type "choice" with the id "category"; none: dishes are not grouped.
    const MenuField* category = nullptr;
    const MenuField* price = nullptr;   // type "money"
    const MenuField* spice = nullptr;   // type "spice"
    const MenuField* picture = nullptr; // type "image"
    // The "yesno" fields but the diet marks (and "spicy" when there is a spice field), in table order.
    std::vector<const MenuField*> flags{};

    // The pointers point into `menu`, which must outlive the roles.
    static MenuRoles of(const BusinessMenu& menu);
};

// A value as text: texts as they are, numbers written out, anything else empty.
QString menuText(const Json& value);
// A value as a whole number: numbers cut, numeric texts read; none otherwise.
std::optional<qint64> menuWhole(const Json& value);

// A dish waits for the owner's confirmation: "confirmation_pending", or allergy facts still proposed.
bool dishWaitsCheck(const Json& dish);

struct MenuGroup {
    QString key{};           // the category, trimmed; empty for dishes without one
    std::vector<int> dishes; // positions in the menu's items, in menu order
};

// The dishes whose name or description holds `query` (trimmed, any case), grouped by category: the
// category options first in their order, then the other categories in the order of their first dish.
std::vector<MenuGroup> groupMenu(const BusinessMenu& menu, const QString& query);

// What one dish lacks.
struct DishGaps {
    bool photo = false;
    bool allergy = false;
    bool diets = false;
    bool confirm = false;

    bool needsFixing() const { return photo || allergy || diets; }

    // `pictureField` is the id of the table's picture field, none without one.
    static DishGaps read(const Json& dish, const std::optional<QString>& pictureField);
    // With the menu's picture field; a category left out of the allergy check clears allergy and confirm.
    static DishGaps of(const BusinessMenu& menu, const Json& dish);

    bool operator==(const DishGaps&) const = default;
};

// The gap counts of a whole menu, counted as the business overview counts them.
DishGapCounts dishGapCountsOf(const BusinessMenu& menu);

// The user texts of one dish's gaps, in order.
QStringList gapTexts(const QString& wording, const DishGaps& gaps);

// The banner's headline and its muted line (empty when there are no diet or picture gaps).
QString gapsHeadline(const QString& wording, const DishGapCounts& counts);
QString gapsDetail(const QString& wording, const DishGapCounts& counts);

} // namespace brenvik
