#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <vector>

namespace harlune {

class AppData;

// What the assistant may say about ordering: how the business takes orders right now and its menu with
// prices, allergens and diets, written as instructions to the language model. The model must offer
// only what the site really takes, so every sentence comes from the site's settings and records.
struct OrderFacts {
    AppSpec spec;
    // Public views of the menu records, in id order.
    std::vector<Json> menu;

    // Menu records read; the text lists fewer and points to the list tool for the rest.
    static constexpr qint64 menuRecords = 500;
    static constexpr std::size_t listedDishes = 80;

    // The facts of the app: its layout and the menu table's records (none without a menu table).
    static QCoro::Task<OrderFacts> orderFacts(AppData& data);

    // How the business takes orders now and, when it lists dishes, the menu and how to talk about it.
    QString describe() const;
    // One text per dish among the first listed ones that has a name and is available.
    std::vector<QString> menuLines() const;

    // The site's currency setting, "£" when it is blank.
    QString currencySign() const;
    // The menu's field describing a dish; none without a menu or such a field.
    const FieldSpec* descriptionField() const;

    // White space runs as one blank, and a long text cut at a word near 110 characters with "…".
    static QString shorten(const QString& text);
    // "allergens: milk; may contain sesame", or "allergens unknown" when the dish's text declares none.
    static QString allergenText(const Json& row);
    // "diet: vegetarian, gluten-free"; empty when the dish suits none of the three.
    static QString dietText(const Json& row);

    // Records of a table as text for the assistant, one line per record: linked records named, orders
    // priced. AppDataError for an unknown table.
    static QCoro::Task<QString> describeRows(AppData& data, QString table, std::vector<Json> rows);
    // Linked record labels by table id and record id.
    using Labels = std::map<std::string, std::map<qint64, QString>>;
    // One value of a record as the assistant reads it; empty when it is left out.
    static QString show(const FieldSpec& field, const Json& value, const Labels& labels);
};

} // namespace harlune
