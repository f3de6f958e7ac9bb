#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace harlune {

// Which fields of a site's orders table carry the delivery facts. The layout was designed by the language
// model, so the fields are found by their ids and types; a site takes deliveries exactly when its orders
// table has an order-type choice with a deliver option. Found again from the current layout on every use.
struct DeliveryShape {
    TableSpec table{};
    FieldSpec typeField{};
    // As written in the options of typeField.
    QString deliverOption{};
    std::optional<FieldSpec> name{};
    std::optional<FieldSpec> phone{};
    std::optional<FieldSpec> address{};
    std::optional<FieldSpec> postcode{};
    std::optional<FieldSpec> items{};
    std::optional<FieldSpec> readyAt{};
    std::optional<FieldSpec> notes{};
    std::optional<FieldSpec> status{};
    std::optional<FieldSpec> total{};
    std::optional<FieldSpec> platform{};

    // The shape of the site's orders table, or none when the site takes no deliveries. Never fails.
    static std::optional<DeliveryShape> of(const AppSpec& spec);

    QString tableId() const { return platform::toQString(table.id); }

    // The status option of an order on its way, and of one delivered ("Done" or "Completed" when no option
    // says delivered); none without a status field or such an option.
    std::optional<QString> outForDeliveryWord() const;
    std::optional<QString> deliveredWord() const;

    // An order's value of a member's field; null when the shape has no such field or the order no value.
    const Json& valueOf(const std::optional<FieldSpec>& member, const Json& order) const;
    // The value as text; empty when absent.
    QString textOf(const std::optional<FieldSpec>& member, const Json& order) const;

    // The order's type says deliver (any letter case, whatever the option was written as).
    bool isDelivery(const Json& order) const;
    // "<address>|<postcode>", trimmed at the two ends and lower-cased: the geocoding query and cache key.
    QString addressQuery(const Json& order) const;
    // The instant the order is to be ready on the UK day of `now`, from its ready time read as a clock
    // time ("18:30", "7:30pm", "noon"); none when the text is no clock time.
    std::optional<QDateTime> dueAt(const Json& order, const QDateTime& now) const;
};

} // namespace harlune
