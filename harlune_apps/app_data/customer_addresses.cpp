/*
 * Keeps a customer's saved addresses as a list inside the customer's data. Every change takes the
 * same path: a cleaned copy of the list is read, changed, put back whole and saved with the
 * customer, and a refusal returns before the data is touched. Marking one address as main clears
 * the mark on the others. Addresses from orders go through the same checks as typed ones.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcCustomers, "harlune.apps.data")

using platform::fields::member;
using platform::fields::textForm;

// These limits count characters after trimming.
constexpr qsizetype minAddress = 3;
constexpr qsizetype maxAddress = 200;
constexpr qsizetype maxLabel = 40;
constexpr qsizetype maxPostcode = 12;
constexpr qsizetype maxNote = 200;

const QString postcodeRefusal = QStringLiteral("That postcode doesn’t look right.");

// 9 secure random bytes: 12 characters of base64url.
QString newEntryId() {
    // The generator fills whole 32-bit words, so three words are written and the last 3 bytes cut
    // off. Nine bytes encode to exactly 12 characters, without "=" padding.
    QByteArray bytes(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 3);
    bytes.truncate(9);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

// Two entries with the same key are the same address, however they were typed.
QString duplicateKey(const Json& entry) {
    static const QRegularExpression notPlain(QStringLiteral("[^a-z0-9]"));
    static const QRegularExpression space(QStringLiteral("\\s"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // "12 High St." and "12, high st" both become "12highst".
    QString address = textForm(member(entry, "address")).toLower();
    address.remove(notPlain);
    QString postcode = textForm(member(entry, "postcode")).toUpper();
    postcode.remove(space);
    // The bar cannot occur in the stripped address, so the end of an address can never pass for
    // the start of a postcode.
    return address + QLatin1Char('|') + postcode;
}

// Leaves out "id" and "main", so updating an entry with these parts keeps both as they were.
Json entryParts(const QString& label, const QString& address, const QString& postcode, const QString& note) {
    return Json{{"label", platform::toStdString(label)},
                {"address", platform::toStdString(address)},
                {"postcode", platform::toStdString(postcode)},
                {"note", platform::toStdString(note)}};
}

// Manager-only fields are skipped because what is found here ends up in the customer's own address
// list.
const FieldSpec* firstPublicField(const TableSpec& table, const QRegularExpression& pattern) {
    for (const FieldSpec& field : table.fields) {
        if (!field.managerOnly && QString::fromStdString(field.id).contains(pattern))
            return &field;
    }
    return nullptr;
}

} // namespace

// Anything but a list gives an empty one, and items that are not objects are dropped. Other keys
// of an entry are dropped as well, and since the changing methods save this list, they then go
// from the record too.
Json CustomerStore::addresses(const Customer& customer) {
    Json list = Json::array();
    const Json& stored = member(customer.data, "addresses");
    if (!stored.is_array())
        return list;
    for (const Json& item : stored) {
        if (!item.is_object())
            continue;
        Json entry{{"id", platform::toStdString(textForm(member(item, "id")))}};
        entry.update(entryParts(textForm(member(item, "label")), textForm(member(item, "address")),
                                textForm(member(item, "postcode")), textForm(member(item, "note"))));
        entry["main"] = isTrue(member(item, "main"));
        list.push_back(std::move(entry));
    }
    return list;
}

CustomerStore::AddressCheck CustomerStore::checkAddress(const Json& input, const Json& fallback) {
    const auto take = [&](const char* key) {
        // A text that is given wins even when empty, so "" clears a stored label, while a missing
        // key or a value that is not text keeps the fallback's.
        const Json& given = member(input, key);
        QString text = platform::fields::trimmed(given.is_string() ? platform::stringOf(given)
                                                                   : textForm(member(fallback, key)));
        // Line breaks and tabs inside the text become spaces, so each part stays on one line.
        for (QChar& c : text) {
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        }
        return text;
    };
    const QString label = take("label");
    const QString address = take("address");
    const QString postcode = take("postcode").toUpper();
    const QString note = take("note");

    // Two to twelve characters, starting with a letter or digit; an empty postcode is let through
    // below. \z is used because $ would also accept a line break at the end.
    static const QRegularExpression postcodeShape(QStringLiteral("^[A-Z0-9][A-Z0-9 \\-]{1,11}\\z"));
    const auto refuse = [](const QString& sentence) {
        return AddressCheck{.entry = std::nullopt, .error = sentence};
    };
    if (address.size() < minAddress)
        return refuse(QStringLiteral("Type the address (the number and street, and the town)."));
    if (address.size() > maxAddress)
        return refuse(QStringLiteral("That address is too long."));
    if (label.size() > maxLabel)
        return refuse(QStringLiteral("Keep the name short, e.g. Home or Work."));
    if (postcode.size() > maxPostcode)
        return refuse(postcodeRefusal);
    if (!postcode.isEmpty() && !postcodeShape.match(postcode).hasMatch())
        return refuse(postcodeRefusal);
    if (note.size() > maxNote)
        return refuse(QStringLiteral("Keep the note for the driver short (200 letters)."));
    return AddressCheck{.entry = entryParts(label, address, postcode, note), .error = std::nullopt};
}

// None means saved; a text is the refusal to show. On success the caller's customer holds the new
// list too.
QCoro::Task<std::optional<QString>> CustomerStore::addAddress(Customer& customer, Json input) {
    Json list = addresses(customer);
    if (qsizetype(list.size()) >= maxAddresses)
        co_return QStringLiteral("You can keep up to 10 addresses. Remove one first.");
    const AddressCheck checked = checkAddress(input, Json::object());
    if (checked.error)
        co_return checked.error;
    // Label and note do not count: the same address under another name is still refused.
    const QString key = duplicateKey(*checked.entry);
    for (const Json& entry : list) {
        if (duplicateKey(entry) == key)
            co_return QStringLiteral("That address is saved already.");
    }
    // The first address becomes the main one whatever the input says.
    const bool main = isTrue(member(input, "main")) || list.empty();
    if (main) {
        for (Json& entry : list)
            entry["main"] = false;
    }
    Json added{{"id", platform::toStdString(newEntryId())}};
    added.update(*checked.entry);
    added["main"] = main;
    list.push_back(std::move(added));
    customer.data["addresses"] = std::move(list);
    // save takes its customer by move, so it gets a copy and the caller's stays usable.
    Customer copy = customer;
    co_await save(std::move(copy));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CustomerStore::updateAddress(Customer& customer, QString id, Json input) {
    Json list = addresses(customer);
    const std::string wanted = platform::toStdString(id);
    // Points into `list`, so the list must not grow or be moved before the last use of it.
    Json* changed = nullptr;
    for (Json& entry : list) {
        if (entry["id"] == wanted) {
            changed = &entry;
            break;
        }
    }
    if (!changed)
        co_return QStringLiteral("That address isn’t in your account any more.");
    // The stored entry is the fallback, so an input with only a note changes only the note.
    const AddressCheck checked = checkAddress(input, *changed);
    if (checked.error)
        co_return checked.error;
    // This can set the mark but not remove it: a false or missing "main" leaves all marks as they
    // are. To move it, another address is marked.
    const bool main = isTrue(member(input, "main"));
    changed->update(*checked.entry);
    if (main) {
        for (Json& entry : list)
            entry["main"] = &entry == changed;
    }
    customer.data["addresses"] = std::move(list);
    Customer copy = customer;
    co_await save(std::move(copy));
    co_return std::nullopt;
}

// An id that is not in the list removes nothing, and the customer is saved all the same.
QCoro::Task<void> CustomerStore::removeAddress(Customer& customer, QString id) {
    const std::string gone = platform::toStdString(id);
    Json rest = Json::array();
    for (Json& entry : addresses(customer)) {
        if (entry["id"] != gone)
            rest.push_back(std::move(entry));
    }
    // When the main address is the one removed, the first of the rest takes its place.
    const bool hasMain = std::any_of(rest.begin(), rest.end(),
                                     [](const Json& entry) { return isTrue(member(entry, "main")); });
    if (!rest.empty() && !hasMain)
        rest[0]["main"] = true;
    customer.data["addresses"] = std::move(rest);
    Customer copy = customer;
    co_await save(std::move(copy));
}

// Adds the address typed in an order to the customer's list. Nothing is reported back, whether it
// was kept or not.
QCoro::Task<void> CustomerStore::keepOrderAddress(Customer customer, QString table, Json values) {
    static const QRegularExpression addressId(QStringLiteral("address"));
    static const QRegularExpression postcodeId(QStringLiteral("post_?code|zip"));
    const TableSpec* orders = nullptr;
    for (const TableSpec& spec : _data.spec().tables) {
        if (QString::fromStdString(spec.id) == table)
            orders = &spec;
    }
    if (!orders)
        co_return;
    // A table without a public address field, or an order with that field blank, ends here
    // quietly.
    const FieldSpec* addressField = firstPublicField(*orders, addressId);
    const FieldSpec* postcodeField = firstPublicField(*orders, postcodeId);
    const QString text = addressField
                             ? platform::fields::trimmed(textForm(member(values, addressField->id.c_str())))
                             : QString();
    if (text.isEmpty())
        co_return;
    const QString postcode = postcodeField ? textForm(member(values, postcodeField->id.c_str())) : QString();
    // The order is saved already: nothing here may fail it, so a refusal or a store error stays here.
    try {
        // Saving writes the customer's data whole, so the record is read again and the address
        // added to its present state, not to the copy handed in.
        std::optional<Customer> fresh = co_await get(customer.id);
        if (!fresh)
            co_return;
        Json input{{"address", platform::toStdString(text)}, {"postcode", platform::toStdString(postcode)}};
        // The returned refusal is dropped on purpose: a repeat order often brings an address that
        // is saved already, and a full list is no error either.
        co_await addAddress(*fresh, std::move(input));
    } catch (const std::exception& error) {
        // The log names the customer by id only and leaves the address out.
        qCWarning(lcCustomers) << "The address of an order was not kept for customer" << customer.id << ":"
                               << error.what();
    }
}

} // namespace harlune
