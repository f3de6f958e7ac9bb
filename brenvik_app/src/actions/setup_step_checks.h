#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brenvik {

class RemoteLink;

// The address being edited on the place step of the business set-up: the typed text and, once an address
// was picked from the suggestions or the pin was placed, its position.
struct AddressSpot {
    QString address{};
    std::optional<double> lat{};
    std::optional<double> lng{};
};

// The opening hours being edited on the hours step.
struct OpeningDays {
    QStringList days{};
    QString opens{};
    QString closes{};
};

// What the ordering step holds: the two ways to order and the typed delivery values by key
// ("delivery_fee", "min_order", "delivery_radius_km").
struct OrderingValues {
    bool collection = false;
    bool delivery = false;
    QHash<QString, QString> values{};
};

// Shows a step's sentence as its error and answers false: the set-up body's fail operation.
using StepFail = std::function<bool(const QString& sentence)>;

// The place step's save: false (and nothing shown) while the business profile has not loaded; the missing
// address or position as the step's error; else the address stored over `link` ("business.saveDetails"),
// then true. The texts are in the wording of `locale` ("en", or "fa" with Persian digits).
QCoro::Task<bool> savePlaceStep(RemoteLink& link, bool profileLoaded, AddressSpot spot, QString locale,
                                StepFail fail);
// The hours step's save: the days stored ("business.saveHours") when some were chosen, else the error.
QCoro::Task<bool> saveHoursStep(RemoteLink& link, std::optional<OpeningDays> hours, QString locale,
                                StepFail fail);
// The first delivery value that is not a usable number, as its sentence; none while delivery is off.
std::optional<QString> deliveryValuesError(const OrderingValues& ordering, const QString& locale);

} // namespace brenvik
