/*
 * Account look-ups query LiveRows, and _of turns a row's JSON text into a Customer. Changes go the
 * other way: a method edits the Customer's JSON in place and save writes the whole object back,
 * except that setMarketing writes a single field. Sign-in finds the record by e-mail and compares
 * password hashes. Sessions are not stored: a token carries the account id, version and expiry
 * under a signature, and fromSession compares that version with the record, so raising "v" ends
 * the tokens issued before. One-time codes are held in memory, outside the table.
 */
#include "harlune_apps/app_data/customer_store.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "platform/async/clock.h"
#include "platform/async/off_loop.h"
#include "platform/crypto/same_secret.h"
#include "platform/json/json_fields.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace harlune {

namespace {

using platform::fields::member;

const QString customersTable = QStringLiteral("_customers");
constexpr qsizetype maxName = 80;
constexpr qsizetype maxEmail = 200;
constexpr qsizetype minPassword = 8;
constexpr qint64 allLimit = 10000;
// SQLite refuses LIKE patterns of more than 50000 bytes; longer e-mails are looked up by exact value.
constexpr qsizetype likePatternLimit = 10000;
constexpr auto base64Url = QByteArray::Base64UrlEncoding;

// White space as ECMAScript's \s sees it (PCRE2's \s is ASCII only).
#define ECMA_SPACE                                                                                           \
    "\\t\\n\\x{0B}\\f\\r "                                                                                   \
    "\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"

const QRegularExpression& emailPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[^" ECMA_SPACE "@<>\"\\\\]{1,64}@[^" ECMA_SPACE
                                                           "@<>\"\\\\]{1,190}\\.[a-zA-Z]{2,}\\z"));
    return pattern;
}

// Checks only the characters and the overall length. "(((---)))" passes here and is turned down by
// the digit count in cleanPhone.
const QRegularExpression& phonePattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9+()\\-" ECMA_SPACE ".]{6,24}\\z"));
    return pattern;
}

#undef ECMA_SPACE

const QString nameRefusal = QStringLiteral("Give your name (up to 80 letters).");
const QString phoneRefusal = QStringLiteral("That phone number doesn’t look right.");
const QString longPassword = QStringLiteral("That password is too long.");

CustomerStore::SignUpResult refused(const QString& sentence) {
    return {.customer = std::nullopt, .error = sentence};
}

// The parameters are taken by value and copied again into the lambda, so the hashing depends
// neither on the caller's strings nor on this frame. The calling coroutine is suspended meanwhile.
QCoro::Task<QString> hashOffLoop(QString password, QString salt) {
    auto work = [password, salt] { return hashPassword(password, salt); };
    QCoro::Task<QString> hashing = platform::runOffLoop(std::move(work));
    QString hash = co_await std::move(hashing);
    co_return hash;
}

// The backslash is the escape character in these patterns, so literal text has to be escaped
// before it gets here, as byEmail does with likeEscape.
RowFilter dataLike(const QString& pattern) {
    return RowMatch{.value = RowValue{.column = RowColumn::data},
                    .comparison = RowComparison::like,
                    .operand = QVariant(pattern),
                    .escaped = true};
}

// The customer id a stored record names, when it is a whole number that fits.
std::optional<qint64> customerIdOf(const Json& data) {
    const Json& value = member(data, "_customer");
    // Tested first because is_number_integer is also true for unsigned values. Without the range
    // check 9223372036854775808 would become a negative id. The text "7" and the fraction 7.0
    // count as no id.
    if (value.is_number_unsigned()) {
        if (value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.get<quint64>());
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

// The like pattern that narrows a table to the records naming a customer; the exact test follows.
QString customerPattern(const QString& rest) {
    // The underscore is escaped since a bare one matches any character. For "12" the pattern is
    // %"\_customer":12%, which relies on JSON stored without a space after the colon. The text in
    // rest is not escaped, so callers pass digits, or nothing to match whatever value follows.
    return QStringLiteral("%\"\\_customer\":") + rest + QLatin1Char('%');
}

} // namespace

QString lowerTrim(const QString& text) {
    return platform::fields::trimmed(text).toLower();
}

QString likeEscape(const QString& text) {
    QString escaped = text;
    // Backslashes come first. Done last, this step would double the ones added below: a_b would
    // end as a\\_b, where the underscore is a wildcard again.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped;
}

// The store keeps a reference to data, so the AppData must outlive it. The app id is read once,
// here.
CustomerStore::CustomerStore(AppData& data, QString secret, Settings settings)
    : _data(data)
    , _rows(data.liveRows())
    , _appId(data.appId())
    , _secret(std::move(secret))
    , _settings(std::move(settings)) {}

qint64 CustomerStore::nowMs() const {
    return _data.clock().nowMs();
}

QCoro::Task<CustomerStore::SignUpResult> CustomerStore::signUp(QString email, QString name, QString password,
                                                               QString phone) {
    // Sign-ups run one after another under the app's lock, so the duplicate check and the insert of one
    // never interleave with another's, also when the app's server holds several stores; a failure reaches
    // only its own caller.
    auto work = [&](const LockHold&) -> QCoro::Task<SignUpResult> {
        // The captured references are parameters of signUp, whose frame stays alive because it is
        // suspended on the co_await below while this runs.
        co_return co_await signUpNow(email, name, password, phone);
    };
    co_return co_await _data.locked(std::move(work));
}

// Must run under the app's lock, which signUp takes. The input checks come before the hashing, so
// a refused form costs neither a hash nor a query.
QCoro::Task<CustomerStore::SignUpResult> CustomerStore::signUpNow(QString email, QString name,
                                                                  QString password, QString phone) {
    const QString cleanName = platform::fields::trimmed(name);
    const QString cleanEmail = lowerTrim(email);
    const std::optional<QString> cleanedPhone = cleanPhone(phone);
    if (cleanName.isEmpty() || cleanName.size() > maxName)
        co_return refused(nameRefusal);
    if (cleanEmail.size() > maxEmail || !emailPattern().match(cleanEmail).hasMatch())
        co_return refused(QStringLiteral("That email address doesn’t look right."));
    if (password.size() < minPassword)
        co_return refused(QStringLiteral("Choose a password of at least 8 characters."));
    if (password.size() > maxPassword)
        co_return refused(longPassword);
    // Tests whether the optional is set, not whether the text is empty: a sign-up without a phone
    // number gives an empty text and goes on.
    if (!cleanedPhone)
        co_return refused(phoneRefusal);

    const QString salt = newSalt();
    // Hashed before the look-up, so a taken e-mail goes through the same work as a new one.
    const QString hash = co_await hashOffLoop(password, salt);
    const std::optional<Customer> existing = co_await byEmail(cleanEmail);
    if (existing)
        co_return refused(QStringLiteral(
            "We couldn’t make an account with those details. If you already have one, sign in instead."));
    const qint64 accounts = co_await count();
    // The last account is admitted when the count is 49999, which makes 50000.
    if (accounts >= maxAccounts)
        co_return refused(QStringLiteral("Accounts can’t be made here right now. Please call us."));

    // The password itself is not stored, only its hash and salt. "v" starts at 1 and is the
    // version that session tokens carry.
    const Json data{
        {"name", platform::toStdString(cleanName)},      {"email", platform::toStdString(cleanEmail)},
        {"phone", platform::toStdString(*cleanedPhone)}, {"hash", platform::toStdString(hash)},
        {"salt", platform::toStdString(salt)},           {"v", 1}};
    QString text = platform::dumpJsonQ(data);
    QString table = customersTable;
    const qint64 now = nowMs();
    const qint64 id = co_await _rows.add(_appId, std::move(table), std::move(text), now, now);
    // Read back from the table, so the caller gets the record as stored, built by _of as in later
    // look-ups.
    std::optional<Customer> made = co_await get(id);
    co_return SignUpResult{.customer = std::move(made), .error = std::nullopt};
}

QCoro::Task<std::optional<Customer>> CustomerStore::signIn(QString email, QString password) {
    std::optional<Customer> customer = co_await byEmail(email);
    // Bounds the text to be hashed. No accepted password is longer than maxPassword, so a correct
    // one is never shortened.
    const QString attempt = password.left(maxPassword);
    QString salt = customer ? textMember(customer->data, "salt") : QString();
    if (salt.isEmpty())
        salt = _settings.dummySalt;
    // Worked out in every case, so an unknown e-mail takes as long as a wrong password.
    const QString hash = co_await hashOffLoop(attempt, salt);
    if (!customer)
        co_return std::nullopt;
    const QString stored = textMember(customer->data, "hash");
    // A record without a stored hash can't be signed in to, whatever the password.
    if (stored.isEmpty() || !platform::sameSecret(hash, stored))
        co_return std::nullopt;
    co_return customer;
}

// The app id is part of the key, so a token made for app 3 fails in app 4 even if both share a
// secret. The base64url alphabet has no dot, which lets fromSession split a token at its dots.
QString CustomerStore::sign(const QString& payload) const {
    const QByteArray key =
        (_settings.sessionPurpose + QLatin1Char('|') + QString::number(_appId) + QLatin1Char('|') + _secret)
            .toUtf8();
    const QByteArray mac =
        QMessageAuthenticationCode::hash(payload.toUtf8(), key, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64(base64Url | QByteArray::OmitTrailingEquals));
}

// For customer 7 at version 2, made at 1000000000000, the payload is "7.2.1005184000000":
// sessionMs adds 5184000000. The layout must stay in step with fromSession.
QString CustomerStore::session(const Customer& customer) const {
    const qint64 expiry = nowMs() + sessionMs;
    const QString payload = QString::number(customer.id) + QLatin1Char('.') +
                            QString::number(customer.version()) + QLatin1Char('.') + QString::number(expiry);
    return payload + QLatin1Char('.') + sign(payload);
}

QCoro::Task<std::optional<Customer>> CustomerStore::fromSession(QString token) {
    if (token.size() > 200)
        co_return std::nullopt;
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 4)
        co_return std::nullopt;
    // Signs the received text exactly as it came, before any part is read as a number, so the id
    // and expiry used below are ones this store signed.
    const QString expected = sign(parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[2]);
    if (!platform::sameSecret(parts[3], expected))
        co_return std::nullopt;
    // An expiry that can't be read counts as 0, long past. A token still works in the very
    // millisecond of its expiry.
    if (platform::fields::parseInteger(parts[2]).value_or(0) < nowMs())
        co_return std::nullopt;
    const std::optional<qint64> id = platform::fields::parseInteger(parts[0]);
    if (!id)
        co_return std::nullopt;
    std::optional<Customer> customer = co_await get(*id);
    // Once endSessions or setPassword has raised the version from 2 to 3, a token starting "7.2."
    // no longer matches. A removed account fails here too.
    if (!customer || QString::number(customer->version()) != parts[1])
        co_return std::nullopt;
    co_return customer;
}

QCoro::Task<std::optional<Customer>> CustomerStore::redeemCode(QString code) {
    const auto found = _codes.find(code);
    if (found == _codes.end())
        co_return std::nullopt;
    // Copied because erase invalidates the iterator. Erasing before the expiry check and the
    // co_await means an expired code is dropped as well, and a second call made while get is
    // waiting finds nothing.
    const Code entry = found.value();
    _codes.erase(found);
    if (entry.expiresAt < nowMs())
        co_return std::nullopt;
    std::optional<Customer> customer = co_await get(entry.customerId);
    co_return customer;
}

QCoro::Task<void> CustomerStore::endSessions(Customer& customer) {
    customer.data["v"] = customer.version() + 1;
    // save takes its argument by value, so a copy is moved in and the caller's object stays usable
    // with the new version.
    Customer copy = customer;
    co_await save(std::move(copy));
}

QCoro::Task<std::optional<QString>> CustomerStore::setPassword(Customer& customer, QString password) {
    if (password.size() < minPassword)
        co_return QStringLiteral("The password needs at least 8 characters.");
    if (password.size() > maxPassword)
        co_return longPassword;
    const QString salt = newSalt();
    const QString hash = co_await hashOffLoop(password, salt);
    // Salt and hash must change together, as signIn hashes the attempt with the stored salt. They
    // are set only after the hashing has finished, so a failure there leaves the customer as it
    // was.
    customer.data["salt"] = platform::toStdString(salt);
    customer.data["hash"] = platform::toStdString(hash);
    customer.data["v"] = customer.version() + 1;
    Customer copy = customer;
    co_await save(std::move(copy));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>>
CustomerStore::updateProfile(Customer& customer, std::optional<QString> name, std::optional<QString> phone) {
    // Both values are checked before either is assigned, so a refused phone number also leaves the
    // name unchanged. An argument that is not set keeps the stored value.
    std::optional<QString> newName;
    if (name) {
        newName = platform::fields::trimmed(*name);
        if (newName->isEmpty() || newName->size() > maxName)
            co_return nameRefusal;
    }
    std::optional<QString> newPhone;
    if (phone) {
        newPhone = cleanPhone(*phone);
        if (!newPhone)
            co_return phoneRefusal;
    }
    if (newName)
        customer.data["name"] = platform::toStdString(*newName);
    // True for an empty text as well, so passing an empty phone clears the stored number.
    if (newPhone)
        customer.data["phone"] = platform::toStdString(*newPhone);
    Customer copy = customer;
    co_await save(std::move(copy));
    co_return std::nullopt;
}

QCoro::Task<void> CustomerStore::setMarketing(Customer& customer, Json consent) {
    QString table = customersTable;
    QString key = QStringLiteral("marketing");
    Json value = consent;
    co_await _rows.setField(_appId, std::move(table), customer.id, std::move(key), std::move(value), nowMs());
    // Updated only after the write has finished: if setField throws, the object in hand keeps its
    // old value.
    customer.data["marketing"] = std::move(consent);
}

// A damaged record makes _of throw, and the exception reaches the caller, whereas customersWhere
// skips such rows.
QCoro::Task<std::optional<Customer>> CustomerStore::get(qint64 id) {
    RowQuery query{.table = customersTable, .id = id, .limit = 1};
    const QList<DbRow> rows = co_await _rows.query(_appId, std::move(query));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return _of(rows.first());
}

QCoro::Task<std::optional<Customer>> CustomerStore::byEmail(QString email) {
    const QString wanted = lowerTrim(email);
    if (wanted.isEmpty())
        co_return std::nullopt;
    const QString quoted = platform::dumpJsonQ(Json(platform::toStdString(wanted)));
    const QString pattern = QStringLiteral("%\"email\":") + likeEscape(quoted) + QLatin1Char('%');
    RowFilter filter = dataLike(pattern);
    // The limit is in bytes, so the UTF-8 form is measured, not the number of QChars.
    if (pattern.toUtf8().size() > likePatternLimit)
        filter = RowMatch{.value = RowValue{.key = QStringLiteral("email")},
                          .comparison = RowComparison::equal,
                          .operand = QVariant(wanted)};
    std::vector<Customer> found = co_await customersWhere(std::move(filter), RowOrder::id, std::nullopt);
    for (Customer& customer : found) {
        // The pattern only narrows the search: it looks at the raw text, where "email" could also
        // sit inside a nested object. This comparison decides.
        if (customer.email() == wanted)
            co_return std::move(customer);
    }
    co_return std::nullopt;
}

QCoro::Task<std::vector<Customer>>
CustomerStore::customersWhere(RowFilter filter, std::optional<RowOrder> order, std::optional<qint64> limit) {
    RowQuery query{.table = customersTable, .filter = std::move(filter), .order = order, .limit = limit};
    const QList<DbRow> rows = co_await _rows.query(_appId, std::move(query));
    std::vector<Customer> customers;
    customers.reserve(rows.size());
    for (const DbRow& row : rows) {
        // A damaged record is nobody's account; it must not break the list or a look-up of others.
        try {
            // Only the error type _of throws for a bad record is swallowed; other exceptions still
            // reach the caller.
            customers.push_back(_of(row));
        } catch (const std::runtime_error&) {
        }
    }
    co_return customers;
}

// Replaces the stored JSON with the object as the caller holds it, so a key missing from
// customer.data is gone from the record afterwards.
QCoro::Task<void> CustomerStore::save(Customer customer) {
    QString text = platform::dumpJsonQ(customer.data);
    RowUpdate options{.table = customersTable, .updatedAt = nowMs()};
    co_await _rows.update(_appId, customer.id, std::move(text), std::move(options));
}

// Concerns the account's own row only; records of other tables that name the customer are not
// touched here.
QCoro::Task<void> CustomerStore::remove(qint64 id) {
    std::optional<QString> table = customersTable;
    std::optional<qint64> row = id;
    co_await _rows.remove(_appId, std::move(table), row);
}

// Rows are counted without being parsed, so a damaged record takes up a place under maxAccounts
// although all() leaves it out.
QCoro::Task<qint64> CustomerStore::count() {
    std::optional<QString> table = customersTable;
    const qint64 accounts = co_await _rows.count(_appId, std::move(table));
    co_return accounts;
}

QCoro::Task<std::vector<Customer>> CustomerStore::all() {
    RowFilter everyone;
    std::vector<Customer> customers =
        co_await customersWhere(std::move(everyone), RowOrder::idDescending, allLimit);
    co_return customers;
}

QCoro::Task<std::vector<qint64>> CustomerStore::rowIdsOf(QString table, qint64 customerId, qint64 limit) {
    std::vector<qint64> ids;
    if (limit <= 0)
        co_return ids;
    // Narrows in the database; the pattern for customer 1 also finds 12 and 100, which the exact test drops.
    RowQuery query{.table = table,
                   .filter = dataLike(customerPattern(QString::number(customerId))),
                   .order = RowOrder::idDescending};
    // The query carries no limit because its hits may belong to others: with a limit of 1,
    // customer 1 could get only a row of customer 12, and the exact test would then leave nothing.
    const QList<DbRow> rows = co_await _rows.query(_appId, std::move(query));
    for (const DbRow& row : rows) {
        const std::optional<Json> data = platform::parseJson(row.text(QStringLiteral("data")));
        // An unset id compares unequal to any number, so records without a usable "_customer" are
        // dropped here.
        if (!data || customerIdOf(*data) != customerId)
            continue;
        ids.push_back(row.integer(QStringLiteral("id")));
        if (qint64(ids.size()) >= limit)
            break;
    }
    co_return ids;
}

QCoro::Task<std::map<qint64, qint64>> CustomerStore::countByCustomer(QString table) {
    RowQuery query{.table = table, .filter = dataLike(customerPattern(QString()))};
    const QList<DbRow> rows = co_await _rows.query(_appId, std::move(query));
    std::map<qint64, qint64> counts;
    for (const DbRow& row : rows) {
        const std::optional<Json> data = platform::parseJson(row.text(QStringLiteral("data")));
        if (!data)
            continue;
        // A new map entry starts at 0, so the first record makes it 1. Customers without records
        // are absent from the result, not listed with 0.
        if (const std::optional<qint64> customer = customerIdOf(*data))
            ++counts[*customer];
    }
    co_return counts;
}

Customer CustomerStore::_of(const DbRow& row) {
    const qint64 id = row.integer(QStringLiteral("id"));
    std::optional<Json> data = platform::parseJson(row.text(QStringLiteral("data")));
    // Other methods set keys in data by name, which a JSON array or number would answer with an
    // exception, so anything but an object is stopped here.
    if (!data || !data->is_object())
        throw std::runtime_error("customer record " + std::to_string(id) + " holds no JSON object");
    return Customer{
        .id = id, .data = std::move(*data), .createdAt = row.integer(QStringLiteral("created_at"))};
}

// The three outcomes differ: unset means refused, an empty text means no number was given, and
// otherwise the trimmed text is returned with its punctuation kept.
std::optional<QString> CustomerStore::cleanPhone(const QString& text) {
    const QString phone = platform::fields::trimmed(text);
    if (phone.isEmpty())
        return QString();
    if (!phonePattern().match(phone).hasMatch())
        return std::nullopt;
    // Punctuation doesn't count: "(12) 34-56" has six digits and passes, while "+12-34-5" fits the
    // pattern with eight characters but has only five.
    const auto digits =
        std::count_if(phone.begin(), phone.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits < 6 || digits > 15)
        return std::nullopt;
    return phone;
}

QString CustomerStore::newSalt() {
    QByteArray bytes(16, Qt::Uninitialized);
    // fillRange writes whole 32-bit numbers, four of them for 16 bytes. The length must stay a
    // multiple of 4, or the last bytes would remain uninitialised.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(base64Url));
}

} // namespace harlune
