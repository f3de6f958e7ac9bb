#pragma once

#include "harlune_apps/app_data/customer.h"
#include "harlune_apps/orders/password_hash.h"
#include "harlune_apps/store/live_rows.h"
#include "harlune_core/data/db_row.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace harlune {

class AppData;

// Trimmed, then lower case.
QString lowerTrim(const QString& text);
// The text as a literal inside a LIKE pattern whose escape character is the backslash.
QString likeEscape(const QString& text);

// Built-in values that act as keys, kept as settings so a deployment can change them.
struct CustomerStoreSettings {
    // Salts the hash worked out when no account has the e-mail, so a sign-in for an unknown e-mail
    // costs what a wrong password costs.
    QString dummySalt = QStringLiteral("ix-void-client-pepper");
    // Goes into the signing key of customer sessions only, so no other signature of the app passes as
    // a session.
    QString sessionPurpose = QStringLiteral("customer-session");
};

// The customer accounts of one app's website, kept as records of the app's internal table "_customers":
// sign-up and sign-in, signed session tokens, profile and password changes, the address book, and which
// records of other tables belong to a customer. Made once per running app by the app server, which owns
// the routes, cookies and rate limits around it and shows its sentences unchanged.
//
// Only sign-ups are serialised (one queue per store), which keeps e-mails unique within the app. The
// operations that change a customer take it by reference, change its data in place and save the whole
// data object: their callers await them at once.
class CustomerStore {
public:
    using Settings = CustomerStoreSettings;
    struct SignUpResult {
        std::optional<Customer> customer{};
        std::optional<QString> error{};
    };
    // A one-time sign-in code: whose it is and until when it works (ms since 1970).
    struct Code {
        qint64 customerId = 0;
        qint64 expiresAt = 0;
    };
    // A cleaned address entry without "id" and "main", or the sentence refusing it.
    struct AddressCheck {
        std::optional<Json> entry{};
        std::optional<QString> error{};
    };

    static constexpr int hashIterations = passwordHashRounds;
    static constexpr qint64 sessionMs = 60LL * 24 * 60 * 60 * 1000;
    static constexpr qint64 maxAccounts = 50000;
    static constexpr qsizetype maxPassword = 200;
    static constexpr qsizetype maxAddresses = 10;

    // `secret` signs the sessions: the app's table key, or its tool key when that is empty. It is kept
    // here only and never logged.
    CustomerStore(AppData& data, QString secret, Settings settings = {});
    CustomerStore(const CustomerStore&) = delete;
    CustomerStore& operator=(const CustomerStore&) = delete;

    // The new account, or the sentence why none was made (then nothing is stored).
    QCoro::Task<SignUpResult> signUp(QString email, QString name, QString password, QString phone);
    // The account when the e-mail and password match; none for every failure, with no reason.
    QCoro::Task<std::optional<Customer>> signIn(QString email, QString password);

    // A token "id.v.expiry.signature" that works for 60 days or until the account's sessions end.
    QString session(const Customer& customer) const;
    // The account a token is for; none when it is malformed, tampered with, expired or ended.
    QCoro::Task<std::optional<Customer>> fromSession(QString token);
    // HMAC-SHA256 of the payload under the key of customer sessions of this app, base64url unpadded.
    QString sign(const QString& payload) const;
    // The account of a one-time code that has not expired; a code works once.
    QCoro::Task<std::optional<Customer>> redeemCode(QString code);
    // The one-time codes in memory; no operation of this store issues any.
    QHash<QString, Code>& codes() { return _codes; }
    // Ends every session of the account by raising its version.
    QCoro::Task<void> endSessions(Customer& customer);

    // A sentence, or none when changed and saved; changing the password ends every session.
    QCoro::Task<std::optional<QString>> setPassword(Customer& customer, QString password);
    QCoro::Task<std::optional<QString>> updateProfile(Customer& customer, std::optional<QString> name,
                                                      std::optional<QString> phone);
    // Writes the one field "marketing" of the account's record and keeps it in `data` too.
    QCoro::Task<void> setMarketing(Customer& customer, Json consent);

    QCoro::Task<std::optional<Customer>> get(qint64 id);
    QCoro::Task<std::optional<Customer>> byEmail(QString email);
    // Writes the whole data object back.
    QCoro::Task<void> save(Customer customer);
    // Removes the account's record for good (not a soft delete).
    QCoro::Task<void> remove(qint64 id);
    QCoro::Task<qint64> count();
    // Newest first, at most 10000.
    QCoro::Task<std::vector<Customer>> all();
    // Ids of the table's live records that belong to the customer ("_customer"), newest first.
    QCoro::Task<std::vector<qint64>> rowIdsOf(QString table, qint64 customerId, qint64 limit = 100000);
    // Customer id -> number of the table's live records that belong to that customer.
    QCoro::Task<std::map<qint64, qint64>> countByCustomer(QString table);

    // A row of "_customers" as a Customer; throws std::runtime_error when its data is not a JSON object.
    static Customer _of(const DbRow& row);
    // The accepted phone text, the empty text for an empty one, or none.
    static std::optional<QString> cleanPhone(const QString& text);
    // 16 secure random bytes, base64url with padding.
    static QString newSalt();

    // The address book: up to ten delivery addresses, exactly one of them main when there are any.
    // The saved entries, each normalised to {"id", "label", "address", "postcode", "note", "main"}.
    static Json addresses(const Customer& customer);
    // Cleans the parts of an entry: texts of `input`, else of `fallback`.
    static AddressCheck checkAddress(const Json& input, const Json& fallback);
    // None when added (or changed), else the sentence; nothing is stored then.
    QCoro::Task<std::optional<QString>> addAddress(Customer& customer, Json input);
    QCoro::Task<std::optional<QString>> updateAddress(Customer& customer, QString id, Json input);
    QCoro::Task<void> removeAddress(Customer& customer, QString id);
    // Saves the delivery address of a signed-in customer's order to the book when there is room and it is
    // new; never refuses, so the order is never affected.
    QCoro::Task<void> keepOrderAddress(Customer customer, QString table, Json values);

private:
    // One place in the sign-up queue: completes once, when its sign-up has finished.

    QCoro::Task<SignUpResult> signUpNow(QString email, QString name, QString password, QString phone);
    QCoro::Task<std::vector<Customer>> customersWhere(RowFilter filter, std::optional<RowOrder> order,
                                                      std::optional<qint64> limit);
    qint64 nowMs() const;

    AppData& _data;
    LiveRows _rows;
    qint64 _appId = 0;
    QString _secret;
    Settings _settings;
    // The turn of the last sign-up queued; none when the queue is empty.
    QHash<QString, Code> _codes;
};

} // namespace harlune
