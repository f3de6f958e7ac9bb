#pragma once

#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/ui/setup/setup_steps_model.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QVariantMap>

#include <memory>

namespace harlune::ui::testing {

inline const char* const tablesQuestion = "How many tables do you have?";
inline const char* const seatsQuestion = "How many seats does a table usually have?";
inline const char* const hoursQuestion = "When are you open?";
inline const char* const feeQuestion =
    "Delivery fee (leave empty if you don\u2019t deliver, or delivery is free)";
inline const char* const readyQuestion = "How long until a collection order is ready?";
inline const char* const qrQuestion =
    "Guests order from their table by scanning a QR code on it (you print the codes from the manager page)";

/** @brief A menu reading that finds nothing. */
inline MenuReading noReading() {
    return [](int, QStringList, QString, int) -> QCoro::Task<std::vector<Json>> {
        co_return std::vector<Json>{};
    };
}

/** @brief The built-in restaurant: a menu, delivery and collection, tables with seats, a yes/no question. */
inline const AppTemplate& restaurantTemplate() {
    return *templateById("restaurant");
}

/** @brief A template with nothing but a name: no tables, pages or questions. */
inline AppTemplate bareTemplate() {
    return AppTemplate{.id = "studio",
                       .name = "Studio",
                       .summary = "A bare one",
                       .plan = Json{{"name", "Studio Nine"},
                                    {"site", Json::object()},
                                    {"tables", Json::array()},
                                    {"pages", Json::array()}}};
}

/** @brief A file picker that answers what the test set, and counts its questions. */
class StepsPickerStub : public FilePicker {
public:
    QStringList answer{};
    int asked{0};
    QCoro::Task<QStringList> choose(QString, QStringList, bool) override {
        ++asked;
        QStringList paths = answer;
        co_return paths;
    }
};

/** @brief The row of the list whose `field` is `value`; empty when none. */
inline QVariantMap rowWith(const QVariantList& rows, const char* field, const QString& value) {
    for (const QVariant& row : rows)
        if (row.toMap().value(QLatin1String(field)).toString() == value)
            return row.toMap();
    return {};
}

/** @brief Moves the steps on (naming the business when needed) until `step` shows; false when it never does.
 */
inline bool walkTo(SetupStepsModel& steps, SetupStep step) {
    if (steps.nameText()->text().trimmed().isEmpty())
        steps.nameText()->setText(QStringLiteral("Trattoria Bella"));
    for (int guard = 0; guard < 10; ++guard) {
        if (steps.current() == step)
            return true;
        if (steps.step() == steps.stepCount() - 1)
            return false;
        steps.next();
    }
    return false;
}

} // namespace harlune::ui::testing
