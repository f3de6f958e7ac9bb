/*
 * Finds which fields of a site's orders table hold the delivery facts, then reads single orders
 * through those fields. The shape is built once from the layout as copies, and the readers take it
 * together with an order, going through valueOf and textOf where a field may be missing. The
 * delivery test and the address query have quick byte-wise paths beside the general Qt ones; both
 * paths have to give the same answer, so a change to one belongs in the other too.
 */
#include "harlune_apps/deliveries/delivery_shape.h"

#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/uk_time.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace harlune {

namespace {

// Anchored at the start: "Delivery" matches, "To be delivered" does not. It picks the order-type
// field and its option, and isDelivery repeats the same test by hand for stored strings.
const QRegularExpression& deliverStart() {
    static const QRegularExpression pattern(QStringLiteral("^deliver"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool shapeMatches(const QRegularExpression& pattern, const std::string& text) {
    return pattern.match(platform::toQString(text)).hasMatch();
}

// The field with exactly this id, else the first that passes the test.
std::optional<FieldSpec> shapeField(const TableSpec& table, const char* id,
                                    const std::function<bool(const FieldSpec&)>& test) {
    // A field found by its id wins whatever its type, as the test is not asked about it. A null id
    // skips this step, for members whose test has to hold in full.
    if (id)
        if (const FieldSpec* named = table.fieldNamed(id))
            return *named;
    for (const FieldSpec& field : table.fields)
        if (test(field))
            return field;
    return std::nullopt;
}

std::optional<QString> firstOption(const std::optional<FieldSpec>& field, const QRegularExpression& pattern) {
    if (!field)
        return std::nullopt;
    // Options are tried in the order of the layout, so the first match wins when several fit.
    for (const std::string& option : field->options)
        if (shapeMatches(pattern, option))
            return platform::toQString(option);
    return std::nullopt;
}

bool idContains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

std::optional<DeliveryShape> DeliveryShape::of(const AppSpec& spec) {
    const TableSpec* table = StaffAccess(spec).ordersTable();
    if (!table)
        return std::nullopt;
    const FieldSpec* typeField = nullptr;
    for (const FieldSpec& field : table->fields) {
        // Manager-only choices do not count as the order type, even with a deliver option.
        if (field.type != "choice" || field.managerOnly)
            continue;
        for (const std::string& option : field.options)
            if (shapeMatches(deliverStart(), option)) {
                typeField = &field;
                break;
            }
        // The break above leaves only the options loop; this one ends the search, so the first
        // fitting field of the table is kept.
        if (typeField)
            break;
    }
    if (!typeField)
        return std::nullopt;

    // Searched anywhere in the id and case-sensitive: "post_code" and "delivery_zip" both fit.
    static const QRegularExpression postcodeId(QStringLiteral("post.?code|zip"));
    static const QRegularExpression totalId(QStringLiteral("^(order_)?total$"));
    DeliveryShape shape;
    // Copies, so the shape holds no pointers into the layout it was read from.
    shape.table = *table;
    shape.typeField = *typeField;
    // Can be dereferenced unchecked: the loop above chose this field because one of its options
    // matches this very pattern.
    shape.deliverOption = *firstOption(*typeField, deliverStart());
    const TableSpec& t = *table;
    shape.name = shapeField(t, "name",
                            [](const FieldSpec& f) { return f.type == "text" && idContains(f.id, "name"); });
    shape.phone = shapeField(t, "phone", [](const FieldSpec& f) { return f.type == "phone"; });
    // Email fields are left out of the fallback, or an "email_address" field could be taken for
    // the street address.
    shape.address = shapeField(
        t, "address", [](const FieldSpec& f) { return idContains(f.id, "address") && f.type != "email"; });
    shape.postcode =
        shapeField(t, "postcode", [](const FieldSpec& f) { return shapeMatches(postcodeId, f.id); });
    shape.items = shapeField(t, nullptr, [](const FieldSpec& f) { return f.type == "links" && f.qty; });
    shape.readyAt = shapeField(t, "ready_at", [](const FieldSpec& f) { return f.type == "time"; });
    shape.notes = shapeField(t, "notes", [](const FieldSpec& f) { return f.type == "longtext"; });
    shape.status =
        shapeField(t, nullptr, [](const FieldSpec& f) { return f.id == "status" && f.type == "choice"; });
    // A money field named "total" that is not manager-only is passed over, and the shape then has
    // no total.
    shape.total = shapeField(t, nullptr, [](const FieldSpec& f) {
        return f.type == "money" && f.managerOnly && shapeMatches(totalId, f.id);
    });
    shape.platform =
        shapeField(t, nullptr, [](const FieldSpec& f) { return f.id == "platform" && f.type == "choice"; });
    return shape;
}

std::optional<QString> DeliveryShape::outForDeliveryWord() const {
    static const QRegularExpression onTheWay(QStringLiteral("out for deliver|on the way|on the road"),
                                             QRegularExpression::CaseInsensitiveOption);
    return firstOption(status, onTheWay);
}

std::optional<QString> DeliveryShape::deliveredWord() const {
    static const QRegularExpression delivered(QStringLiteral("^delivered$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression done(QStringLiteral("^(done|completed?)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Two searches rather than one joint pattern, so that with the options "Done", "Delivered" the
    // later "Delivered" still wins.
    if (std::optional<QString> word = firstOption(status, delivered))
        return word;
    return firstOption(status, done);
}

const Json& DeliveryShape::valueOf(const std::optional<FieldSpec>& member, const Json& order) const {
    // Returned by reference, so the null for a missing field must outlive the call. For a field
    // that exists, the result is read from the order and should not be kept longer than it.
    static const Json none;
    if (!member)
        return none;
    return platform::fields::member(order, member->id.c_str());
}

QString DeliveryShape::textOf(const std::optional<FieldSpec>& member, const Json& order) const {
    return platform::fields::textForm(valueOf(member, order));
}

bool DeliveryShape::isDelivery(const Json& order) const {
    const Json& type = platform::fields::member(order, typeField.id.c_str());
    if (type.is_string()) {
        // The pattern's test, read off the stored text: no letter of "deliver" has a case form beyond ASCII.
        static constexpr std::string_view deliver = "deliver";
        const std::string& text = type.get_ref<const std::string&>();
        if (text.size() < deliver.size())
            return false;
        for (std::size_t i = 0; i < deliver.size(); ++i) {
            const char c = text[i];
            if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != deliver[i])
                return false;
        }
        return true;
    }
    // A value that is not a string is tested by its text form, with the pattern itself.
    return deliverStart().match(platform::fields::textForm(type)).hasMatch();
}

QString DeliveryShape::addressQuery(const Json& order) const {
    // Plain ASCII texts, as most addresses are, are joined, trimmed and lower-cased byte by byte: a board
    // asks for the query of every delivery, twice.
    const Json& street = valueOf(address, order);
    const Json& code = valueOf(postcode, order);
    // Gives an empty view for null, and none for a value the byte path cannot handle. The views
    // point into the order's own strings, so nothing is copied before the join.
    auto asciiText = [](const Json& value) -> std::optional<std::string_view> {
        if (value.is_null())
            return std::string_view();
        if (!value.is_string())
            return std::nullopt;
        const std::string& text = value.get_ref<const std::string&>();
        if (!std::all_of(text.begin(), text.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::nullopt;
        return std::string_view(text);
    };
    const std::optional<std::string_view> streetText = asciiText(street);
    const std::optional<std::string_view> codeText = asciiText(code);
    // One part that is not plain ASCII text, such as an accented street or a numeric code, sends
    // both parts through Qt.
    if (!streetText || !codeText)
        return (textOf(address, order) + u'|' + textOf(postcode, order)).trimmed().toLower();
    std::string joined;
    joined.reserve(streetText->size() + 1 + codeText->size());
    joined.append(*streetText).append(1, '|').append(*codeText);
    // The blanks QString::trimmed takes off, among ASCII.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Only the two ends of the joined text are trimmed. A street " Flat A " with the code "X1 "
    // gives "flat a |x1", the blank before the bar staying; with neither part the query is "|".
    std::size_t from = 0;
    std::size_t to = joined.size();
    while (from < to && blank(joined[from]))
        ++from;
    while (to > from && blank(joined[to - 1]))
        --to;
    // The characters start uninitialised, so the loop has to write exactly the to - from of them
    // that were asked for.
    QString query(qsizetype(to - from), Qt::Uninitialized);
    QChar* out = query.data();
    for (std::size_t i = from; i < to; ++i) {
        const char c = joined[i];
        *out++ = QChar(char16_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return query;
}

std::optional<QDateTime> DeliveryShape::dueAt(const Json& order, const QDateTime& now) const {
    // The shared reader, so "7:30pm" is evening and not morning; a text that names no time gives none.
    const std::optional<QString> clock = clockTime(textOf(readyAt, order));
    if (!clock)
        return std::nullopt;
    // "HH:MM", as the reader writes it.
    const int hours = QStringView(*clock).left(2).toInt();
    const int minutes = QStringView(*clock).mid(3, 2).toInt();
    // The UK day of now, and the instant that UK wall clock shows that time.
    const QDate ukDay = UkTime::toUkTime(now).date();
    constexpr qint64 minute = 60 * 1000;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    // The UK wall clock counted as if it were UTC; the summer hour is settled next.
    const qint64 wall =
        (ukDay.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * day + hours * hour + minutes * minute;
    // In summer the UK is an hour ahead of UTC, so 18:30 in July is the instant 17:30 UTC, while
    // in January it stays 18:30. The earlier instant is taken only if it lies in summer time and
    // shows the wanted wall time. A time that occurs twice in autumn thus gives its first, summer
    // instant, and one skipped in spring falls back to wall.
    const qint64 summer = wall - hour;
    const qint64 instant = UkTime::isSummerTime(summer) && UkTime::toUkTime(summer) == wall ? summer : wall;
    return QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC);
}

} // namespace harlune
