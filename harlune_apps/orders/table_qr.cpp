/*
 * Works out from an app's layout whether guests can order at their table, and with which fields.
 * The search takes the first table that guests may add to and that has both a public link to a
 * table of tables and a public choice with an option for eating in. The result holds copies, so it
 * does not depend on the layout afterwards.
 */
#include "harlune_apps/orders/table_qr.h"

#include "harlune_model/apps/value_readers.h"
#include "platform/json/json.h"

#include <QRegularExpression>

namespace harlune {

namespace {

// The pointer leads into the layout given; null when no table has the id.
const TableSpec* tableById(const AppSpec& spec, const std::string& id) {
    for (const TableSpec& table : spec.tables)
        if (table.id == id)
            return &table;
    return nullptr;
}

// A public link whose id and target together speak of a table ("table_no tables", "seat tables").
const FieldSpec* tableLink(const AppSpec& spec, const TableSpec& orders) {
    for (const FieldSpec& field : orders.fields) {
        // A link to a table that is not in the layout is passed over, which lets TableQr::of
        // follow the link it gets without checking again.
        if (field.type != "link" || !field.link || field.link->empty() || field.managerOnly ||
            !tableById(spec, *field.link))
            continue;
        if (platform::toQString(field.id + " " + *field.link)
                .contains(QStringLiteral("table"), Qt::CaseInsensitive))
            return &field;
    }
    return nullptr;
}

} // namespace

bool TableQr::isTableChoice(const Json& value) const {
    return valueText(value).trimmed().toLower() == platform::toQString(dineIn).toLower();
}

std::optional<TableQr> TableQr::of(const AppSpec& spec, bool evenIfOff) {
    if (!evenIfOff) {
        const std::string* on = spec.siteValue("table_qr");
        if (!on || *on != "yes")
            return std::nullopt;
    }
    // Matches anywhere in an option and in any letter case: "Dine in", "Eat-in" and "At your
    // table" all fit.
    static const QRegularExpression dineIn(QStringLiteral("dine|table|eat.?in"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const TableSpec& orders : spec.tables) {
        if (!orders.access.add)
            continue;
        const FieldSpec* link = tableLink(spec, orders);
        // Lacking a link or a fitting option rules out this table alone; the search goes on with
        // the next.
        if (!link)
            continue;
        for (const FieldSpec& field : orders.fields) {
            if (field.type != "choice" || field.managerOnly)
                continue;
            for (const std::string& option : field.options) {
                if (!dineIn.match(platform::toQString(option)).hasMatch())
                    continue;
                const TableSpec& tables = *tableById(spec, *link->link);
                return TableQr{.orders = orders,
                               .tables = tables,
                               .typeField = field,
                               .link = *link,
                               .dineIn = option,
                               .labelField =
                                   tables.fields.empty() ? std::string() : tables.fields.front().id};
            }
        }
    }
    return std::nullopt;
}

} // namespace harlune
