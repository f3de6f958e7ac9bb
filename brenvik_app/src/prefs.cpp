/*
 * Maps the application's settings to keys of one KeyValueStore and turns stored texts, flags and
 * lists back into values. Settings pass through ServerPreferences, which works the region into the
 * key, except the error monitoring consent, which goes to the store directly. Reads return at
 * once, while writes are coroutines to be awaited. The vault and the install id migration are
 * built on the same Prefs handle.
 */
#include "brenvik_app/src/prefs.h"

#include "platform/async/start_guarded.h"

#include <QUuid>

namespace brenvik {

// In a region "de" the key "brenvik.tenant" becomes "brenvik.server.de.brenvik.tenant", while "uk"
// keeps it bare. An empty region is not taken as "uk". Changing this form would cut users off from
// values already stored.
QString ServerPreferences::scopedKey(const QString& key) const {
    if (_region == QStringLiteral("uk"))
        return key;
    return QStringLiteral("brenvik.server.") + _region + QLatin1Char('.') + key;
}

// The parameters are taken by value because a coroutine may still need them after the caller's own
// arguments are gone.
QCoro::Task<void> ServerPreferences::setString(QString key, QString value) {
    co_await _store->setString(scopedKey(key), std::move(value));
}

QCoro::Task<void> ServerPreferences::setBool(QString key, bool value) {
    co_await _store->setBool(scopedKey(key), value);
}

QCoro::Task<void> ServerPreferences::setStringList(QString key, QStringList value) {
    co_await _store->setStringList(scopedKey(key), std::move(value));
}

QCoro::Task<void> ServerPreferences::remove(QString key) {
    co_await _store->remove(scopedKey(key));
}

QCoro::Task<Prefs> Prefs::load() {
    co_return Prefs(KeyValueStore::shared());
}

// Members are initialised in the order they are declared, so _store and _region are copied before
// the arguments are moved into _server. Declaring _server earlier would leave the other two with
// moved-from values.
Prefs::Prefs(std::shared_ptr<KeyValueStore> store, QString region)
    : _store(store)
    , _region(region)
    , _server(std::move(store), std::move(region)) {}

// Not the prefix used by scopedKey(): for "de" this gives "server.de." without the leading
// "brenvik.", so the two cannot be swapped.
QString Prefs::serverScope() const {
    return _region == QStringLiteral("uk") ? QString()
                                           : QStringLiteral("server.") + _region + QLatin1Char('.');
}

// None and the empty text differ here: none removes the key, while an empty text is written as a
// value.
QCoro::Task<void> Prefs::setOrRemove(QString key, std::optional<QString> value) {
    if (value)
        co_await _server.setString(std::move(key), std::move(*value));
    else
        co_await _server.remove(std::move(key));
}

// The prefix must match the one in vaultValue(). With the region added, "growth.install" in "de"
// is kept under "brenvik.server.de.brenvik.vault.growth.install".
QCoro::Task<void> Prefs::setVaultValue(QString key, std::optional<QString> value) {
    co_await setOrRemove(QStringLiteral("brenvik.vault.") + key, std::move(value));
}

std::optional<QString> Prefs::vaultValue(const QString& key) const {
    return _server.getString(QStringLiteral("brenvik.vault.") + key);
}

QCoro::Task<void> Prefs::setAccounts(std::optional<QString> json) {
    co_await setOrRemove(QStringLiteral("brenvik.accounts"), std::move(json));
}

std::optional<QString> Prefs::savedAccountsJson() const {
    return _server.getString(QStringLiteral("brenvik.accounts"));
}

// Leaves "brenvik.accounts.previous" alone; a caller changing accounts records the old one with
// setPreviousAccount().
QCoro::Task<void> Prefs::setActiveAccount(std::optional<QString> id) {
    co_await setOrRemove(QStringLiteral("brenvik.accounts.active"), std::move(id));
}

std::optional<QString> Prefs::activeAccount() const {
    return _server.getString(QStringLiteral("brenvik.accounts.active"));
}

QCoro::Task<void> Prefs::setTenant(std::optional<QString> tenant) {
    co_await setOrRemove(QStringLiteral("brenvik.tenant"), std::move(tenant));
}

std::optional<QString> Prefs::tenant() const {
    return _server.getString(QStringLiteral("brenvik.tenant"));
}

std::optional<QString> Prefs::previousAccount() const {
    return _server.getString(QStringLiteral("brenvik.accounts.previous"));
}

QCoro::Task<void> Prefs::setPreviousAccount(std::optional<QString> id) {
    co_await setOrRemove(QStringLiteral("brenvik.accounts.previous"), std::move(id));
}

std::optional<QString> Prefs::mode() const {
    return _server.getString(QStringLiteral("brenvik.mode"));
}

QCoro::Task<void> Prefs::setMode(std::optional<QString> name) {
    co_await setOrRemove(QStringLiteral("brenvik.mode"), std::move(name));
}

std::optional<QString> Prefs::pushDevice() const {
    return _server.getString(QStringLiteral("brenvik.push.device"));
}

std::optional<QString> Prefs::invite() const {
    return _server.getString(QStringLiteral("brenvik.invite"));
}

QCoro::Task<void> Prefs::setInvite(std::optional<QString> invite) {
    co_await setOrRemove(QStringLiteral("brenvik.invite"), std::move(invite));
}

std::optional<QString> Prefs::businessReferral() const {
    return _server.getString(QStringLiteral("brenvik.business.referral"));
}

QCoro::Task<void> Prefs::setBusinessReferral(std::optional<QString> code) {
    co_await setOrRemove(QStringLiteral("brenvik.business.referral"), std::move(code));
}

std::optional<QString> Prefs::section(const QString& workspaceId) const {
    return _server.getString(QStringLiteral("brenvik.section.") + workspaceId);
}

// Writes even an empty section instead of removing the key, since the empty text has a meaning of
// its own.
QCoro::Task<void> Prefs::setSection(QString workspaceId, QString section) {
    co_await _server.setString(QStringLiteral("brenvik.section.") + workspaceId, std::move(section));
}

// Tests for the key only and does not read the token.
bool Prefs::hasCustomerRefresh() const {
    return _server.containsKey(QStringLiteral("brenvik.customer.refresh"));
}

QCoro::Task<void> Prefs::clearCustomerRefresh() {
    co_await _server.remove(QStringLiteral("brenvik.customer.refresh"));
}

QCoro::Task<void> Prefs::setupPrefSet(QString accountId, std::optional<QString> draft) {
    co_await setOrRemove(QStringLiteral("brenvik.business.setup.") + accountId, std::move(draft));
}

QCoro::Task<void> Prefs::setTableClaims(QStringList claims) {
    if (claims.isEmpty()) {
        co_await _server.remove(QStringLiteral("brenvik.table.claims"));
        co_return;
    }
    // The newest claims are taken to be at the end, so callers must append. With 13 claims, mid(3)
    // drops the first three and keeps indexes 3 to 12.
    if (claims.size() > 10)
        claims = claims.mid(claims.size() - 10);
    co_await _server.setStringList(QStringLiteral("brenvik.table.claims"), std::move(claims));
}

QStringList Prefs::tableClaims() const {
    return _server.getStringList(QStringLiteral("brenvik.table.claims")).value_or(QStringList());
}

// The key depends on the region, so a handle for another region finds or makes an id of its own.
QString Prefs::growthInstallId() {
    if (const auto stored = _server.getString(QStringLiteral("brenvik.growth.install")))
        return *stored;
    // The text form without braces has 36 characters, which passes the length check in
    // migrateGrowthInstall().
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Not awaited: the in-memory view already holds the id; a failed write is only logged.
    QCoro::Task<void> write = _server.setString(QStringLiteral("brenvik.growth.install"), id);
    platform::startGuarded(nullptr, std::move(write));
    return id;
}

QCoro::Task<void> Prefs::setGrowthInstall(QString id) {
    co_await _server.setString(QStringLiteral("brenvik.growth.install"), std::move(id));
}

QString Prefs::printDevice() {
    if (const auto stored = _server.getString(QStringLiteral("brenvik.print.device")))
        return *stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Not awaited: the in-memory view already holds the id, so every later read returns it.
    QCoro::Task<void> write = _server.setString(QStringLiteral("brenvik.print.device"), id);
    platform::startGuarded(nullptr, std::move(write));
    return id;
}

// printDevice() may return an id whose first write is still under way. Writing the same id again
// and awaiting it means the caller gets the id only after a write has finished, and a write that
// throws reaches the caller.
QCoro::Task<QString> Prefs::printDeviceStored() {
    const QString id = printDevice();
    co_await _server.setString(QStringLiteral("brenvik.print.device"), id);
    co_return id;
}

bool Prefs::printStationOn() const {
    return _server.getBool(QStringLiteral("brenvik.print.station")).value_or(true);
}

QCoro::Task<void> Prefs::setPrintStationOn(bool on) {
    co_await _server.setBool(QStringLiteral("brenvik.print.station"), on);
}

// The account comes first in the key, so two accounts can choose differently for the same
// business.
bool Prefs::businessEnglish(const QString& accountId, const QString& businessId) const {
    return _server
        .getBool(QStringLiteral("brenvik.business.english.") + accountId + QLatin1Char('.') + businessId)
        .value_or(false);
}

QCoro::Task<void> Prefs::setBusinessEnglish(QString accountId, QString businessId, bool english) {
    // Must be built exactly as in businessEnglish(), or the stored choice would never be read
    // back.
    const QString key =
        QStringLiteral("brenvik.business.english.") + accountId + QLatin1Char('.') + businessId;
    auto storing = _server.setBool(key, english);
    co_await std::move(storing);
}

QMap<QString, QString> Prefs::businessPersian(const QString& accountId) const {
    return parseKeyValues(_server.getStringList(QStringLiteral("brenvik.business.persian.") + accountId));
}

// Replaces the account's whole list, so a workspace that is no longer "fa" drops out. When none is
// left an empty list is written and the key stays.
QCoro::Task<void> Prefs::saveBusinessPersian(QString accountId, std::vector<Workspace> workspaces) {
    QList<QPair<QString, QString>> entries;
    // Overwrites the value of a known key in its place, otherwise appends. For workspaces a and b
    // that share the slug x the list ends as a=a, x=b, b=b.
    const auto add = [&entries](const QString& key, const QString& value) {
        for (auto& entry : entries) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        entries.append({key, value});
    };
    for (const Workspace& workspace : workspaces) {
        if (workspace.languageCode != QStringLiteral("fa"))
            continue;
        add(workspace.id, workspace.id);
        if (!workspace.slug.isEmpty())
            add(workspace.slug, workspace.id);
    }
    QStringList list;
    // An id or slug used as a key must not contain "=", because parseKeyValues() splits at the
    // first one.
    for (const auto& [key, value] : entries)
        list << key + QLatin1Char('=') + value;
    co_await _server.setStringList(QStringLiteral("brenvik.business.persian.") + accountId, std::move(list));
}

// Read past the region scope, so handles for different regions over one store share the answer. No
// value stays distinct from a refusal.
std::optional<bool> Prefs::errorMonitoringAllowed() const {
    return _store->getBool(QString::fromLatin1(errorMonitoringAllowedKey));
}

QCoro::Task<void> Prefs::setErrorMonitoringAllowed(bool allowed) {
    co_await _store->setBool(QString::fromLatin1(errorMonitoringAllowedKey), allowed);
}

QMap<QString, QString> parseKeyValues(const std::optional<QStringList>& entries) {
    QMap<QString, QString> map;
    if (!entries)
        return map;
    for (const QString& entry : *entries) {
        // "a=b=c" gives key "a" with value "b=c", and "=x" is kept under the empty key, since only
        // a position below 0 is skipped.
        const qsizetype at = entry.indexOf(QLatin1Char('='));
        if (at < 0)
            continue;
        map.insert(entry.left(at), entry.mid(at + 1));
    }
    return map;
}

QCoro::Task<std::optional<QString>> PrefsVault::read(QString key) {
    co_return _prefs.vaultValue(key);
}

QCoro::Task<void> PrefsVault::write(QString key, std::optional<QString> value) {
    co_await _prefs.setVaultValue(std::move(key), std::move(value));
}

// The vault wins: a usable id found there replaces the one in the preferences. Otherwise the
// preferences' id, made now if there is none, is copied to the vault. Prefs is passed by value but
// shares its store, so other handles on that store and region use the same entry.
QCoro::Task<void> migrateGrowthInstall(Prefs prefs, std::shared_ptr<TokenVault> vault) {
    const std::optional<QString> carried = co_await vault->read(QStringLiteral("growth.install"));
    // An id of 7 characters or fewer is treated like a missing one and is overwritten in the vault
    // below.
    if (carried && carried->size() >= 8) {
        co_await prefs.setGrowthInstall(*carried);
        co_return;
    }
    const QString id = prefs.growthInstallId();
    co_await vault->write(QStringLiteral("growth.install"), id);
}

} // namespace brenvik
