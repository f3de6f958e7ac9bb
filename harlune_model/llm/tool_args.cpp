/*
 * Turns the arguments a model sent for a tool into values that fit the tool's schema, or into
 * sentences saying what to correct. check drives the work: it walks the arguments in order, drops
 * blank optional ones, passes those the schema describes through coerce and then tests ids. coerce
 * asks enumValues and typesOf what the property allows, and the first repair that applies wins.
 * Refused arguments stay out of the cleaned object, so the pass over the required names has to run
 * after the loop.
 */
#include "harlune_model/llm/tool_args.h"

#include "platform/text/ecma_text.h"
#include "platform/text/iso_day.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace harlune {
namespace {

using platform::toQString;
using platform::toStdString;

// Case matters: customer_id and customerId match, while paid and customerID do not.
const QRegularExpression& idSuffix() {
    static const QRegularExpression re(QStringLiteral("(_id|Id)\\z"));
    return re;
}

// How a value reads in a sentence or a comparison: texts as they are, anything else as compact JSON.
QString textForm(const Json& value) {
    if (value.is_string())
        return toQString(value.get_ref<const std::string&>());
    return platform::dumpJsonQ(value);
}

const Json* member(const Json& object, const std::string& key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A whole number, or a decimal with an optional exponent; never infinity or not-a-number, which no JSON
// encoder can write.
std::optional<Json> readNumber(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+\\z"));
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\z"));
    // A whole number too large for 64 bits falls through to the decimal pattern, which also
    // accepts plain digits: 99999999999999999999 becomes the double 1e20 instead of being
    // rejected.
    if (integer.match(text).hasMatch()) {
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return Json(whole);
    }
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return Json(number);
}

Json truncated(const Json& number) {
    if (!number.is_number_float())
        return number;
    const double whole = std::trunc(number.get<double>());
    // The bounds lie just inside the 64-bit range of about 9.22e18 either way, because casting a
    // double outside it is undefined. Larger values stay whole doubles.
    if (whole >= -9.2e18 && whole <= 9.2e18)
        return Json(static_cast<qint64>(whole));
    return Json(whole);
}

bool isBlank(const Json& value) {
    return value.is_null() || (value.is_string() && platform::ecma::trim(textForm(value)).isEmpty());
}

} // namespace

bool ToolArgs::isIdName(const QString& name) {
    return idSuffix().match(name).hasMatch();
}

QString ToolArgs::label(const QString& name) {
    QString base = name;
    // In menuItemId the suffix starts at position 8, leaving menuItem; the loop then puts a space
    // before the capital and lowers it, giving "menu item".
    const QRegularExpressionMatch suffix = idSuffix().match(base);
    if (suffix.hasMatch())
        base.truncate(suffix.capturedStart());
    QString out;
    out.reserve(base.size() + 4);
    for (QChar c : base) {
        if (c == u'_')
            out += u' ';
        else if (c.unicode() >= u'A' && c.unicode() <= u'Z') {
            out += u' ';
            out += QChar(c.unicode() + (u'a' - u'A'));
        } else
            out += c;
    }
    return platform::ecma::trim(out);
}

// Reads type, be it a text or a list, and the alternatives of anyOf; oneOf counts only when anyOf
// is missing or not a list. With an empty set, coerce skips its type-driven repairs.
QSet<QString> ToolArgs::typesOf(const Json& property) {
    QSet<QString> types;
    if (const Json* type = member(property, "type")) {
        if (type->is_string())
            types.insert(textForm(*type));
        else if (type->is_array())
            for (const Json& each : *type)
                if (each.is_string())
                    types.insert(textForm(each));
    }
    const Json* alternatives = member(property, "anyOf");
    if (!alternatives || !alternatives->is_array())
        alternatives = member(property, "oneOf");
    if (alternatives && alternatives->is_array()) {
        for (const Json& each : *alternatives) {
            const Json* type = member(each, "type");
            if (type && type->is_string())
                types.insert(textForm(*type));
        }
    }
    // Dropping null lets a nullable text, ["string", "null"], equal the set {string} that coerce
    // compares against.
    types.remove(QStringLiteral("null"));
    return types;
}

std::optional<Json> ToolArgs::enumValues(const Json& property) {
    if (const Json* values = member(property, "enum"); values && values->is_array())
        return *values;
    if (const Json* alternatives = member(property, "anyOf"); alternatives && alternatives->is_array()) {
        for (const Json& each : *alternatives) {
            const Json* values = member(each, "enum");
            if (values && values->is_array())
                return *values;
        }
    }
    return std::nullopt;
}

// Order matters: boolean comes before number, so "1" for a property that allows both becomes true.
// Text that the boolean or number step cannot read falls through to the next, and a value no step
// applies to is returned as it came. Only the enum and date steps can produce an error sentence.
ToolArgs::Outcome ToolArgs::coerce(const QString& name, const Json& value, const Json& property,
                                   const QDateTime& now) {
    static const QRegularExpression leadingDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    const QString text = value.is_string() ? textForm(value) : QString();

    // An exact match is looked for first, so with ["A", "a"] the value "a" is not turned into "A".
    // It then goes on to the steps below.
    if (const std::optional<Json> allowed = enumValues(property); allowed && value.is_string()) {
        bool exact = false;
        for (const Json& each : *allowed)
            exact = exact || each == value;
        if (!exact) {
            QStringList forms;
            for (const Json& each : *allowed) {
                // Returns the schema's own entry, not the model's spelling: "OPEN" becomes "open",
                // and "2" becomes the number 2 when the list holds numbers.
                if (textForm(each).compare(text, Qt::CaseInsensitive) == 0)
                    return {each, std::nullopt};
                forms << textForm(each);
            }
            return {value, QStringLiteral("`%1` must be one of: %2 (got \"%3\").")
                               .arg(name, forms.join(QStringLiteral(", ")), text)};
        }
    }

    const QSet<QString> types = typesOf(property);

    if (types.contains(QStringLiteral("boolean")) && value.is_string()) {
        const QString word = platform::ecma::trim(text).toLower();
        if (word == u"true" || word == u"yes" || word == u"1" || word == u"y")
            return {Json(true), std::nullopt};
        if (word == u"false" || word == u"no" || word == u"0" || word == u"n")
            return {Json(false), std::nullopt};
    }

    const bool integer = types.contains(QStringLiteral("integer"));
    const bool number = types.contains(QStringLiteral("number"));
    if ((integer || number) && value.is_string()) {
        // With only integer allowed, "3.7" becomes 3; if number is allowed as well, it stays 3.7.
        if (std::optional<Json> read = readNumber(platform::ecma::trim(text)))
            return {integer && !number ? truncated(*read) : *read, std::nullopt};
    }

    // Equality, not contains: a property that allows both string and integer keeps the number 42,
    // while a text-only one gets "42".
    if (types == QSet<QString>{QStringLiteral("string")} && (value.is_number() || value.is_boolean()))
        return {Json(toStdString(textForm(value))), std::nullopt};

    if (types.contains(QStringLiteral("array")) && value.is_string()) {
        Json parts = Json::array();
        // "red, blue,," gives ["red", "blue"], and a text without a comma becomes a list of one.
        // The parts stay texts whatever item type the schema names.
        for (const QString& part : text.split(u',')) {
            const QString trimmed = platform::ecma::trim(part);
            if (!trimmed.isEmpty())
                parts.push_back(toStdString(trimmed));
        }
        return {parts, std::nullopt};
    }

    const Json* format = member(property, "format");
    const bool dateFormat = format && format->is_string() &&
                            (format->get_ref<const std::string&>() == "date" ||
                             format->get_ref<const std::string&>() == "date-time");
    if ((name.toLower().contains(QStringLiteral("date")) || dateFormat) && value.is_string()) {
        if (leadingDate.match(platform::ecma::trim(text)).hasMatch())
            return {value, std::nullopt};
        const std::optional<QDateTime> day = relativeDate(text, now);
        if (!day)
            return {value, QStringLiteral("`%1` must be a date like %2 (got \"%3\").")
                               .arg(name, platform::isoDay(now.date()), text)};
        // Only the calendar day is passed on, even for the date-time format: on a Friday,
        // "yesterday" becomes Thursday's date without a time.
        return {Json(toStdString(platform::isoDay(day->date()))), std::nullopt};
    }

    return {value, std::nullopt};
}

// Problems are gathered rather than returned at the first one, so one refusal covers them
// together. Arguments that are not an object count as none given, and the required names are then
// reported as missing.
ToolArgs::Outcome ToolArgs::check(const Json& schema, const Json& arguments, const SuspectId& suspectId,
                                  const LookupFor& lookupFor, const QString& toolName,
                                  const platform::Clock& clock) {
    // One reading serves the whole call, so two relative dates in it cannot fall on different
    // sides of midnight.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    const Json* properties = member(schema, "properties");
    if (properties && !properties->is_object())
        properties = nullptr;
    QStringList required;
    if (const Json* list = member(schema, "required"); list && list->is_array())
        for (const Json& each : *list)
            if (each.is_string())
                required << textForm(each);
    const QSet<QString> requiredSet(required.begin(), required.end());

    auto lookup = [&lookupFor](const QString& label) -> std::optional<QString> {
        return lookupFor ? lookupFor(label) : std::nullopt;
    };

    Json cleaned = Json::object();
    QStringList problems;
    if (arguments.is_object()) {
        for (const auto& [key, original] : arguments.items()) {
            const QString name = toQString(key);
            Json value = original;
            // A blank optional argument is treated as not sent. A blank required one goes on to be
            // judged against the schema.
            if (!requiredSet.contains(name) && isBlank(value))
                continue;
            if (const Json* property = properties ? member(*properties, key) : nullptr;
                property && property->is_object()) {
                auto [coerced, error] = coerce(name, value, *property, now);
                if (error) {
                    problems << *error;
                    continue;
                }
                value = std::move(coerced);
            }
            if (isIdName(name) && value.is_string()) {
                const QString id = textForm(value);
                // Tests the repaired value: if coerce turned the number 42 into "42", it is
                // refused as shorter than 3. suspectId is asked last, only about ids that pass
                // both shape tests.
                const bool refused = id.contains(u' ') || id.size() < 3 || (suspectId && suspectId(name, id));
                if (refused) {
                    const QString label = ToolArgs::label(name);
                    QString problem =
                        QStringLiteral(
                            "`%1` must be a real %2 id from a tool result (\"%3\" was not seen in any "
                            "result).")
                            .arg(name, label, id);
                    if (const std::optional<QString> tool = lookup(label))
                        problem +=
                            QStringLiteral(" Call %1 first to find the id, then call %2 again with it.")
                                .arg(*tool, toolName);
                    problems << problem;
                    continue;
                }
            }
            // The model's keys are unique already: appending keeps this linear in the number of arguments.
            cleaned.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
        }
    }

    for (const QString& name : required) {
        const std::string key = toStdString(name);
        // An argument refused above is absent from cleaned as well. Its sentence already holds the
        // name in backticks, so the search below keeps it from also being called missing. A name
        // listed twice in required is likewise reported once.
        if (cleaned.contains(key))
            continue;
        const QString quoted = u'`' + name + u'`';
        bool named = false;
        for (const QString& problem : problems)
            named = named || problem.contains(quoted);
        if (named)
            continue;
        QString problem = QStringLiteral("Missing required input ") + quoted;
        const Json* property = properties ? member(*properties, key) : nullptr;
        if (const Json* description = property ? member(*property, "description") : nullptr;
            description && !description->is_null())
            problem += QStringLiteral(" (%1)").arg(textForm(*description));
        problem += u'.';
        if (isIdName(name)) {
            if (const std::optional<QString> tool = lookup(ToolArgs::label(name)))
                problem +=
                    QStringLiteral(" Use %1 to find it, then call %2 again with it.").arg(*tool, toolName);
        }
        problems << problem;
    }

    if (problems.isEmpty())
        return {cleaned, std::nullopt};
    // The cleaned object comes back with a refusal too, lacking the refused arguments, so callers
    // must look at the second member.
    return {cleaned, QStringLiteral("The tool was not called because of its inputs: ") + problems.join(u' ')};
}

} // namespace harlune
