/*
 * Keeps a site's staff list as one JSON setting and signs its members in. A change takes the app's
 * lock, reads the list, checks and alters it in memory, then writes it back whole in a transaction
 * of its own; plain reads take no lock. Signing in hashes the given password and compares it with
 * the stored hash, after which a signed token stands for the member. That token carries the
 * member's version, so raising the version in the list is what ends earlier sessions.
 */
#include "harlune_apps/orders/staff_store.h"

#include "harlune_apps/orders/password_hash.h"
#include "harlune_apps/orders/staff_role.h"
#include "harlune_apps/store/keyed_lock.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/crypto/same_secret.h"
#include "platform/json/json_fields.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

// Comes before the store's secret in the key of session signatures, so no other signature made with the
// app's key passes for a staff session.
const QString staffSessionLabel = QStringLiteral("hl-staff-session|");
// Salts the hash worked out for a name no member has, so that it costs what a wrong password costs.
const QString staffDummySalt = QStringLiteral("ix-void-member-grit");
constexpr qsizetype staffMaxName = 80;
constexpr qsizetype staffMinPassword = 8;
// 1,209,600 seconds make 1,209,600,000 milliseconds, the unit of the clock that expiry times are
// compared with.
constexpr qint64 staffSessionMs = StaffStore::sessionSeconds * 1000;

const QString staffChooseSection = QStringLiteral("Choose their section.");

// The staff lists' locks, one per database like the database itself, keyed by app id.
const char staffLocksKey = 0;

// The address of staffLocksKey picks the slot; its value is not used. The first call fills the
// slot, and later calls cast it back, so the type made here and the type in the cast must stay the
// same.
KeyedLock<qint64>& staffLockOf(Db& db) {
    std::shared_ptr<void>& slot = db.attachment(&staffLocksKey);
    if (!slot)
        slot = std::make_shared<KeyedLock<qint64>>();
    return *static_cast<KeyedLock<qint64>*>(slot.get());
}

// White space as ECMAScript's \s sees it, for use inside a character class.
#define STAFF_ECMA_SPACE                                                                                     \
    "\\t\\n\\x{0B}\\f\\r "                                                                                   \
    "\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"

bool isStaffEmail(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[^" STAFF_ECMA_SPACE
                                                           "@<>\"]{1,64}@[^" STAFF_ECMA_SPACE
                                                           "@<>\"]{1,190}\\.[a-z]{2,}\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

#undef STAFF_ECMA_SPACE

// One first character and 2 to 39 more give the 3 to 40 that the message in saveLocked speaks of.
// Capitals do not match, so the text has to be lower-cased before it gets here.
bool isStaffUsername(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9._-]{2,39}\\z"));
    return pattern.match(text).hasMatch();
}

bool isStaffRole(const QString& id) {
    return StaffRole::byId(platform::toStdString(id)).has_value();
}

// Serves to compare two lists, and order counts: "counter,driver" differs from "driver,counter".
// The role ids hold no comma, so different lists cannot give the same text.
QString staffJoinedSections(const std::vector<QString>& sections) {
    QStringList list(sections.begin(), sections.end());
    return list.join(u',');
}

// 16 random bytes from the system's generator, written as 24 characters of URL-style base64 with
// its padding.
QString newStaffSalt() {
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

// A new salt and hash; every password change ends the member's earlier sessions.
QCoro::Task<void> setStaffPassword(StaffMember* member, QString password) {
    QString salt = newStaffSalt();
    QString hash = co_await hashPasswordOffLoop(std::move(password), salt);
    // Set only once the hash is there: if hashing throws, the member keeps a salt and a hash that
    // belong together.
    member->salt = std::move(salt);
    member->hash = std::move(hash);
    member->version += 1;
}

// The pointer leads into the vector given, so it is good only while that vector lives and is not
// changed. Null when nobody has the name; the caller lower-cases the name first, as the comparison
// is exact.
const StaffMember* staffByEmail(const std::vector<StaffMember>& members, const QString& email) {
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const StaffMember& member) { return member.email == email; });
    return found == members.end() ? nullptr : &*found;
}

} // namespace

// The database and the clock are held by reference and have to outlive the store.
StaffStore::StaffStore(Db& db, qint64 appId, QString secret, const platform::Clock& clock)
    : _db(db)
    , _appId(appId)
    , _secret(std::move(secret))
    , _clock(clock) {}

StaffStore::StaffStore(Db& db, qint64 appId, QString secret)
    : StaffStore(db, appId, std::move(secret), platform::systemClock()) {}

QString StaffStore::settingKey(qint64 appId) {
    return QStringLiteral("app.") + QString::number(appId) + QStringLiteral(".staff");
}

qint64 StaffStore::nowMs() const {
    return _clock.nowMs();
}

// A setting that is missing, does not parse or is no array gives an empty list. Entries that
// fromJson turns down are left out, and the others keep their stored order.
std::vector<StaffMember> StaffStore::readList() const {
    std::vector<StaffMember> members;
    const std::optional<QString> text = _db.getSetting(settingKey(_appId));
    if (!text)
        return members;
    const std::optional<Json> list = platform::parseJson(*text);
    if (!list || !list->is_array())
        return members;
    // Read once, so that all entries without a creation time get the same one.
    const qint64 readAt = nowMs();
    for (const Json& entry : *list)
        if (std::optional<StaffMember> member = StaffMember::fromJson(entry, readAt))
            members.push_back(std::move(*member));
    return members;
}

QCoro::Task<void> StaffStore::writeList(std::vector<StaffMember> members) {
    Json list = Json::array();
    for (const StaffMember& member : members)
        list.push_back(member.toJson());
    const QString text = platform::dumpJsonQ(list);
    // The write below takes the key and the text by reference; they stay alive because this
    // coroutine waits for the transaction to end.
    const QString key = settingKey(_appId);
    // Through the row store's gate and in a transaction of its own: a row transaction open across awaits
    // elsewhere on this connection would otherwise take the write in, and lose it if it rolled back.
    auto write = [this, &key, &text](RowStore&) -> QCoro::Task<void> {
        _db.setSetting(key, text);
        co_return;
    };
    co_await SqliteRowStore::of(_db).transaction(std::move(write));
}

QCoro::Task<std::vector<StaffMember>> StaffStore::all() {
    // A single read of the whole setting needs no lock, as nothing is written back from it.
    co_return readList();
}

QCoro::Task<std::optional<QString>> StaffStore::save(QString email, QString name, QString role,
                                                     SaveOptions options) {
    // The arguments are taken by reference and live in this coroutine until the locked work has
    // finished. Reading the list and writing it both happen inside the lock; with the read outside
    // it, a second change could be overwritten.
    auto work = [&](const LockHold&) -> QCoro::Task<std::optional<QString>> {
        co_return co_await saveLocked(email, name, role, options);
    };
    co_return co_await staffLockOf(_db).run(_appId, std::move(work));
}

QCoro::Task<std::optional<QString>> StaffStore::saveLocked(QString email, QString name, QString role,
                                                           SaveOptions options) {
    // Repeats are dropped and the first of each is kept: counter, driver, counter becomes counter,
    // driver. This comes before the manager check, so "manager" given twice still counts as
    // manager on its own.
    std::vector<QString> sections;
    if (options.sections)
        for (const QString& section : *options.sections)
            if (std::find(sections.begin(), sections.end(), section) == sections.end())
                sections.push_back(section);
    if (!sections.empty()) {
        if (!std::all_of(sections.begin(), sections.end(), isStaffRole))
            co_return staffChooseSection;
        if (sections.size() > 1 &&
            std::find(sections.begin(), sections.end(), QStringLiteral("manager")) != sections.end())
            co_return QStringLiteral("A manager sees everything already: choose manager on its own.");
        // With sections given, the first one replaces the role passed in; without them, or with an
        // empty list, the passed role stands.
        role = sections.front();
    }

    // login() trims and lower-cases in the same way. The two must stay alike, or a saved member
    // could not be found when signing in.
    email = platform::fields::trimmed(email).toLower();
    name = platform::fields::trimmed(name);
    if (name.isEmpty() || name.size() > staffMaxName)
        co_return QStringLiteral("Give their name (up to 80 letters).");
    // Decides the wording of the messages only: "ana@shop" is told about an address, "jo!" about
    // usernames.
    const bool isAddress = email.contains(u'@');
    if (!isStaffEmail(email) && !isStaffUsername(email)) {
        if (isAddress)
            co_return QStringLiteral("That email address doesn’t look right.");
        co_return QStringLiteral("Use a username of 3 to 40 letters, numbers, dots, dashes or underscores "
                                 "(like kitchen-screen), or an email.");
    }
    // Matters when no sections were given; a role taken from the sections has been checked
    // already.
    if (!isStaffRole(role))
        co_return staffChooseSection;

    std::vector<StaffMember> members = readList();
    // Names are unique across the whole team, members switched off included. A member being
    // changed is not compared with itself, so it can keep its name.
    for (const StaffMember& member : members)
        if (member.email == email && (!options.id || member.id != *options.id))
            co_return QStringLiteral("Someone on the team already uses that ") +
                (isAddress ? QStringLiteral("email") : QStringLiteral("username")) + u'.';

    // An empty password counts as none given: a change then keeps the current one, while adding a
    // member is refused further down.
    const bool newPassword = options.password && !options.password->isEmpty();
    if (newPassword && options.password->size() < staffMinPassword)
        co_return QStringLiteral("The password needs at least 8 characters.");

    if (!options.id) {
        if (!newPassword)
            co_return QStringLiteral("Give them a password of at least 8 characters.");
        if (qsizetype(members.size()) >= maxMembers)
            co_return QStringLiteral("A team can have up to 50 people.");
        StaffMember added;
        // The new id is one above the highest in the list: 1, 2 and 5 give 6, and an empty list
        // gives 1.
        for (const StaffMember& member : members)
            added.id = std::max(added.id, member.id);
        added.id += 1;
        added.name = name;
        added.email = email;
        added.role = role;
        added.sections = sections.empty() ? std::vector<QString>{role} : sections;
        added.active = options.active.value_or(true);
        added.version = 1;
        added.created = nowMs();
        // Setting the password raises the version as well, so a new member is stored with version
        // 2.
        co_await setStaffPassword(&added, *options.password);
        members.push_back(std::move(added));
    } else {
        const auto found = std::find_if(members.begin(), members.end(),
                                        [&](const StaffMember& member) { return member.id == *options.id; });
        if (found == members.end())
            co_return QStringLiteral("That person isn’t on the team any more.");
        StaffMember& member = *found;
        // Worked out before the fields below are overwritten, since afterwards there would be
        // nothing old to compare with.
        const bool rightsChanged =
            member.role != role ||
            (!sections.empty() && staffJoinedSections(sections) != staffJoinedSections(member.sections));
        member.name = name;
        member.email = email;
        member.role = role;
        member.sections = sections.empty() ? std::vector<QString>{role} : sections;
        if (options.active)
            member.active = *options.active;
        // The version goes up once at most, as setStaffPassword raises it itself. Only an explicit
        // false for active counts here, not a missing value. A new name or e-mail alone leaves the
        // member's sessions running.
        if (newPassword)
            co_await setStaffPassword(&member, *options.password);
        else if (rightsChanged || options.active == false)
            member.version += 1;
    }
    co_await writeList(std::move(members));
    co_return std::nullopt;
}

QCoro::Task<void> StaffStore::remove(qint64 id) {
    auto work = [&](const LockHold&) -> QCoro::Task<void> {
        std::vector<StaffMember> members = readList();
        const auto kept = std::remove_if(members.begin(), members.end(),
                                         [id](const StaffMember& member) { return member.id == id; });
        // An unknown id ends here without a write.
        if (kept == members.end())
            co_return;
        members.erase(kept, members.end());
        co_await writeList(std::move(members));
    };
    co_await staffLockOf(_db).run(_appId, std::move(work));
}

QCoro::Task<std::optional<StaffMember>> StaffStore::login(QString email, QString password) {
    email = platform::fields::trimmed(email).toLower();
    const std::vector<StaffMember> before = readList();
    const StaffMember* member = staffByEmail(before, email);
    QString salt = member ? member->salt : staffDummySalt;
    const QString hash = co_await hashPasswordOffLoop(std::move(password), std::move(salt));
    // The list as it is now: a member switched off or given a new password meanwhile does not sign in.
    const std::vector<StaffMember> members = readList();
    const StaffMember* now = member ? staffByEmail(members, email) : nullptr;
    // A member stored without a hash cannot sign in. If the password changed during the hashing,
    // the new stored hash no longer fits the one made with the old salt, and the sign-in fails.
    if (!now || !now->active || now->hash.isEmpty() || !platform::sameSecret(hash, now->hash))
        co_return std::nullopt;
    co_return *now;
}

// HMAC-SHA256 over the payload, 32 bytes written as 43 characters. URL-style base64 has no dot, so
// the signature stays one part when the token is split at its dots.
QString StaffStore::sign(const QString& payload) const {
    const QByteArray key = (staffSessionLabel + _secret).toUtf8();
    const QByteArray mac =
        QMessageAuthenticationCode::hash(payload.toUtf8(), key, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString StaffStore::token(const StaffMember& member) const {
    // Signed with the label alone, a token could be made by anyone who reads this code.
    if (_secret.isEmpty())
        throw std::logic_error("A staff store without a secret issues no sessions.");
    // For member 7 at version 3, with the clock at 1000, the payload is "7.3.1209601000".
    const QString payload = QString::number(member.id) + u'.' + QString::number(member.version) + u'.' +
                            QString::number(nowMs() + staffSessionMs);
    return payload + u'.' + sign(payload);
}

QCoro::Task<std::optional<StaffMember>> StaffStore::memberOf(QString token) {
    if (_secret.isEmpty())
        co_return std::nullopt;
    const QStringList parts = token.split(u'.');
    if (parts.size() != 4)
        co_return std::nullopt;
    // The signature is checked before any part of the payload is put to use. It covers the three
    // parts with their dots, exactly as token() joined them.
    const QString expected = sign(parts[0] + u'.' + parts[1] + u'.' + parts[2]);
    if (!platform::sameSecret(parts[3], expected))
        co_return std::nullopt;
    // A token still works in the very millisecond it expires. An expiry that does not read as a
    // number counts as 0 and so as long past.
    if (platform::fields::parseInteger(parts[2]).value_or(0) < nowMs())
        co_return std::nullopt;
    // Id and version are compared as text, in the form token() wrote them. The search ends at the
    // first member with the id, whether or not that member passes.
    for (const StaffMember& member : readList())
        if (QString::number(member.id) == parts[0])
            co_return member.active&& QString::number(member.version) == parts[1] ? std::optional(member)
                                                                                  : std::nullopt;
    co_return std::nullopt;
}

QString StaffStore::sectionOf(const StaffMember& member, const std::optional<QString>& asked) {
    if (asked && std::find(member.sections.begin(), member.sections.end(), *asked) != member.sections.end())
        return *asked;
    return member.role;
}

// Max-Age=0 makes the browser drop the cookie, which works because signing out uses the same name
// and path as signing in. HttpOnly keeps the token from page scripts, and SameSite=Strict keeps it
// off requests that come from other sites. A token consists of digits, dots and URL-style base64,
// so it needs no quoting.
QString staffCookie(const QString& token, qint64 seconds) {
    return QStringLiteral("hl_staff=") + token + QStringLiteral("; Path=/; Max-Age=") +
           QString::number(seconds) + QStringLiteral("; HttpOnly; SameSite=Strict");
}

} // namespace harlune
