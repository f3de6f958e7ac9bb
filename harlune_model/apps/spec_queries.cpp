#include "harlune_model/apps/spec_queries.h"

#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>
#include <QString>

namespace harlune::SpecQueries {

namespace {
bool matchesWords(const char* pattern, const std::string& text) {
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption)
        .match(QString::fromStdString(text))
        .hasMatch();
}
} // namespace

bool isStatusChoice(const FieldSpec& field) {
    return field.type == "choice" && field.id == "status";
}

bool isManagerChoice(const FieldSpec& field) {
    return field.type == "choice" && field.managerOnly;
}

bool isVisibleTextField(const FieldSpec& field) {
    return field.type == "text" && !field.managerOnly;
}

bool isVisiblePriceField(const FieldSpec& field) {
    return field.type == "money" && !field.managerOnly;
}

bool isClosingDaysTable(const TableSpec& table) {
    if (table.single || !matchesWords("closure|holiday|closed", table.id + ' ' + table.purpose))
        return false;
    for (const FieldSpec& field : table.fields)
        if (field.type == "date")
            return true;
    return false;
}

bool optionMatches(std::string_view option, std::string_view value) {
    return QString::fromUtf8(option.data(), qsizetype(option.size())).toLower() ==
           QString::fromUtf8(value.data(), qsizetype(value.size())).toLower();
}

bool isBookedResource(const AppSpec& spec, const TableSpec& table) {
    if (table.single)
        return false;
    for (const TableSpec& other : spec.tables) {
        if (!other.access.add || !matchesWords("book|reserv|appoint|stay", other.id + ' ' + other.title))
            continue;
        for (const FieldSpec& field : other.fields)
            if (field.type == "link" && field.link == table.id)
                return true;
    }
    return false;
}

bool isWeekdayChoice(const FieldSpec& field) {
    if (field.type != "choice")
        return false;
    int days = 0;
    for (const std::string& option : field.options) {
        const std::string head = lowerAscii(std::string_view(option).substr(0, 3));
        for (const char* day : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"})
            days += head == day;
    }
    return days >= 5;
}

bool isOrderTypeField(const FieldSpec& field) {
    if (field.type != "choice")
        return false;
    for (const std::string& option : field.options) {
        const std::optional<std::string> type = orderTypeOf(option);
        if (type && (*type == "Delivery" || *type == "Collection"))
            return true;
    }
    return false;
}

const FieldSpec* statusField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (isStatusChoice(field))
            return &field;
    for (const FieldSpec& field : table.fields)
        if (isManagerChoice(field))
            return &field;
    return nullptr;
}

std::string labelField(const TableSpec& table) {
    if (table.fields.empty())
        return "id";
    const FieldSpec& first = table.fields.front();
    if (!first.managerOnly && first.type != "link" && first.type != "links" && first.type != "longtext" &&
        first.type != "yesno")
        return first.id;
    for (const FieldSpec& field : table.fields)
        if (isVisibleTextField(field))
            return field.id;
    return first.id;
}

const TableSpec* closuresTable(const AppSpec& spec) {
    for (const TableSpec& table : spec.tables)
        if (isClosingDaysTable(table))
            return &table;
    return nullptr;
}

bool offersOrderType(const AppSpec& spec, std::string_view word) {
    const std::string* setting = spec.siteValue("order_types");
    const std::optional<std::string> type = orderTypeOf(word);
    if (!setting || setting->empty() || !type)
        return true;
    std::size_t start = 0;
    while (start <= setting->size()) {
        std::size_t end = setting->find(',', start);
        if (end == std::string::npos)
            end = setting->size();
        if (setting->substr(start, end - start) == *type)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace harlune::SpecQueries
