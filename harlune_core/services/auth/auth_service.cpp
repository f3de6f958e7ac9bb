/*
 * Manages user accounts: creating them, signing in, setting roles, and making and checking
 * Argon2id password records. Creating and signing in are coroutines that read the database, wait
 * while the slow hash runs off the event loop, and then write, so the database may have changed in
 * between. Each password record carries its own salt and cost settings, and checking uses those
 * and not the current constants.
 */
#include "harlune_core/services/auth/auth_service.h"

#include "harlune_core/data/db.h"
#include "platform/async/clock.h"

#include "platform/async/off_loop.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <argon2.h>

namespace harlune {

namespace {

// The limits in this text repeat the pattern in isAcceptableUsername and have to change together
// with it.
const QString usernameRule = QStringLiteral(
    "Use your email address, or a username of 2\u201332 letters, numbers, dots, dashes or underscores.");
const QString passwordRule = QStringLiteral("Use at least 10 characters for the password.");
const QString usernameTaken = QStringLiteral("That username is already taken.");
// Used for an unknown username as well as a wrong password, so the message does not tell which of
// the two was at fault.
const QString wrongCredentials = QStringLiteral("Username or password is incorrect.");

// Both createUser and signIn must go through this, because the database lookup compares exactly: "
// Ann " and "ann" have to become the same login.
QString normalisedUsername(const QString& username) {
    return username.trimmed().toLower();
}

// Expects a name that is already normalised, since the patterns accept only lower-case letters.
// "a.b" passes as a plain name and "a" is too short.
bool isAcceptableUsername(const QString& username) {
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9._-]{2,32}$"));
    static const QRegularExpression email(
        QStringLiteral("^[a-z0-9._%+-]+@[a-z0-9-]+(\\.[a-z0-9-]+)*\\.[a-z]{2,}$"));
    if (username.isEmpty())
        return false;
    if (plain.match(username).hasMatch())
        return true;
    return username.size() <= 100 && email.match(username).hasMatch();
}

QByteArray randomSalt() {
    QByteArray salt(AuthService::saltBytes, Qt::Uninitialized);
    // The generator fills whole 32-bit words, so saltBytes has to be a multiple of four for the
    // end pointer to fall on a word boundary.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    return salt;
}

QByteArray decodeBase64(const QString& text) {
    // The abort option turns a stray character into an error; by default Qt would skip it and
    // return different bytes.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw platform::UserError(QStringLiteral("The stored password of this account is damaged."));
    return *decoded;
}

quint32 decodeCost(const QString& text) {
    bool ok = false;
    // Fails for empty text, letters, a minus sign and numbers beyond 32 bits, which are all
    // reported as a damaged record.
    const uint value = text.toUInt(&ok, 10);
    if (!ok)
        throw platform::UserError(QStringLiteral("The stored password of this account is damaged."));
    return value;
}

// Visits every byte whatever the first difference, so the time taken says nothing about the hash.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // XOR gives zero only for equal bytes, and OR keeps every bit once set: a single pair such as
    // 0x5A and 0x5B leaves 1 in the result to the end.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

bool AuthService::hasUsers() {
    return _db.count(QStringLiteral("users")) > 0;
}

QList<User> AuthService::users() {
    QList<User> result;
    for (const DbRow& row : _db.query(QStringLiteral("users"), {.orderBy = QStringLiteral("id")}))
        result.append(User::fromRow(row));
    return result;
}

void AuthService::setRole(qint64 userId, Role role) {
    _db.update(QStringLiteral("users"), userId, {{QStringLiteral("role"), roleName(role)}});
}

// The arguments are taken by value because the coroutine outlives the caller's expression while it
// waits for the hash. The cheap checks come first, so a refused request costs no hashing.
QCoro::Task<User> AuthService::createUser(QString name, QString username, QString password, Role role) {
    const QString login = normalisedUsername(username);
    if (!isAcceptableUsername(login))
        throw AuthError(usernameRule);
    if (password.size() < 10)
        throw AuthError(passwordRule);
    // Gives an early answer before the expensive hash. The decision itself falls at the insert,
    // where the database enforces uniqueness.
    if (_db.count(QStringLiteral("users"), {QStringLiteral("username = ?"), {login}}) > 0)
        throw AuthError(usernameTaken);
    const QString trimmedName = name.trimmed();
    // A name of only blanks falls back to the login, so the name "  " with the username "Ann" is
    // stored as "ann".
    const QString storedName = trimmedName.isEmpty() ? login : trimmedName;

    const QString record = co_await hashPassword(password);

    // Another creation of the same name may have finished while the hash was computed.
    qint64 id = 0;
    try {
        id = _db.insert(QStringLiteral("users"), {{QStringLiteral("name"), storedName},
                                                  {QStringLiteral("username"), login},
                                                  {QStringLiteral("role"), roleName(role)},
                                                  {QStringLiteral("pw_hash"), record},
                                                  {QStringLiteral("created_at"), _db.clock().nowMs()}});
    } catch (const DbError& error) {
        // Only the uniqueness error means that the name is taken; other database errors go on to
        // the caller unchanged.
        if (error.isUniqueViolation())
            throw AuthError(usernameTaken);
        throw;
    }
    const User user{id, storedName, login, role};
    co_return user;
}

QCoro::Task<User> AuthService::signIn(QString username, QString password) {
    const QString login = normalisedUsername(username);
    const QList<DbRow> rows =
        _db.query(QStringLiteral("users"), {.where = QStringLiteral("username = ?"), .args = {login}});
    if (rows.isEmpty())
        throw AuthError(wrongCredentials);
    const DbRow row = rows.first();
    // A damaged record throws from here with its own message, so it is not reported as a wrong
    // password.
    if (!co_await verifyPassword(password, row.text(QStringLiteral("pw_hash"))))
        throw AuthError(wrongCredentials);
    const User user = User::fromRow(row);
    // Reached only after the password matched, so failed attempts change neither last_active nor
    // the audit log.
    _db.update(QStringLiteral("users"), user.id, {{QStringLiteral("last_active"), _db.clock().nowMs()}});
    _db.audit(user.name, QStringLiteral("Signed in"));
    co_return user;
}

QCoro::Task<QString> AuthService::hashPassword(QString password) {
    // The lambda holds its own copy of the password, so the work does not depend on the
    // coroutine's variables while it runs elsewhere.
    auto work = [password] { return hashPasswordNow(password); };
    QString record = co_await platform::runOffLoop(std::move(work));
    co_return record;
}

QCoro::Task<bool> AuthService::verifyPassword(QString password, QString record) {
    auto work = [password, record] { return verifyPasswordNow(password, record); };
    const bool matches = co_await platform::runOffLoop(std::move(work));
    co_return matches;
}

QString AuthService::hashPasswordNow(const QString& password) {
    return hashPasswordWithSalt(password, randomSalt());
}

// The same password and salt give the same record. With a new random salt each time, two users
// with equal passwords still get different records.
QString AuthService::hashPasswordWithSalt(const QString& password, const QByteArray& salt) {
    const QByteArray hash = derive(password.toUtf8(), salt, memoryKiB, iterations, parallelism);
    // The form is argon2id$memory$iterations$parallelism$salt$hash. Base64 does not use the dollar
    // sign, so splitting on it gives exactly six parts.
    return QStringLiteral("argon2id$%1$%2$%3$%4$%5")
        .arg(memoryKiB)
        .arg(iterations)
        .arg(parallelism)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool AuthService::verifyPasswordNow(const QString& password, const QString& record) {
    const QStringList parts = record.split(QLatin1Char('$'));
    // A record of another shape simply does not match, whereas one of the right shape with
    // unreadable parts throws.
    if (parts.size() != 6 || parts.at(0) != QStringLiteral("argon2id"))
        return false;
    const quint32 memory = decodeCost(parts.at(1));
    const quint32 passes = decodeCost(parts.at(2));
    const quint32 lanes = decodeCost(parts.at(3));
    const QByteArray salt = decodeBase64(parts.at(4));
    const QByteArray expected = decodeBase64(parts.at(5));
    // Uses the costs from the record, so accounts made before a change of the cost constants can
    // still sign in.
    const QByteArray derived = derive(password.toUtf8(), salt, static_cast<int>(memory),
                                      static_cast<int>(passes), static_cast<int>(lanes));
    return constantTimeEquals(derived, expected);
}

QByteArray AuthService::derive(const QByteArray& passwordUtf8, const QByteArray& salt, int memoryKiB,
                               int iterations, int parallelism) {
    // Also catches costs too large for an int: 3000000000 turns negative in the caller's cast and
    // is refused here.
    if (memoryKiB <= 0 || iterations <= 0 || parallelism <= 0)
        throw platform::UserError(QStringLiteral("The stored password of this account is damaged."));
    // The result has hashBytes bytes whatever the record holds, so a stored hash of another length
    // cannot match, and changing hashBytes would invalidate existing records.
    QByteArray output(hashBytes, Qt::Uninitialized);
    const int code = argon2id_hash_raw(static_cast<uint32_t>(iterations), static_cast<uint32_t>(memoryKiB),
                                       static_cast<uint32_t>(parallelism), passwordUtf8.constData(),
                                       static_cast<size_t>(passwordUtf8.size()), salt.constData(),
                                       static_cast<size_t>(salt.size()), output.data(), hashBytes);
    if (code != ARGON2_OK)
        throw platform::UserError(QStringLiteral("Couldn't check the password: %1.")
                                      .arg(QString::fromUtf8(argon2_error_message(code))));
    return output;
}

} // namespace harlune
