#pragma once

#include "platform/json/json.h"

#include <QLoggingCategory>
#include <QString>

#include <memory>
#include <optional>

class QObject;

namespace brenvik {

// What the recommendations section and the fix dialog log.
Q_DECLARE_LOGGING_CATEGORY(visibilityFixesLog)

class AppLocalizations;

// The wording of a view wording ("en", "fa", "faDigits"); empty: the localisation installed above `context`.
std::shared_ptr<const AppLocalizations> visibilityFixWording(const QString& viewWording,
                                                             const QObject* context);

// The wording the visibility fixes share: the label of a business detail by its detail key ("about",
// "cuisine", "phone", "address", "hours", "website", or "item:" and a menu item id), the text of a detail
// value (opening periods included) and the report check a recommendation stands for.
struct VisibilityFixCopy {
    // `menuItems` is the report's list of menu items ("item_id", "name"); anything else counts as none.
    static QString fieldLabel(const AppLocalizations& wording, const QString& key, const Json& menuItems);
    static QString valueText(const AppLocalizations& wording, const Json& value);
    static std::optional<QString> checkId(const Json& recommendation);
};

} // namespace brenvik
