#pragma once

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/token_vault.h"

#include <QCoroTask>
#include <QMap>

#include <memory>
#include <optional>

namespace brenvik {

// The key-value store seen through one server region: in any region but "uk" every key is stored under
// "brenvik.server." + region + "." + key, so the two regions never share values.
class ServerPreferences {
public:
    ServerPreferences(std::shared_ptr<KeyValueStore> store, QString region)
        : _store(std::move(store))
        , _region(std::move(region)) {}

    QString scopedKey(const QString& key) const;

    std::optional<QString> getString(const QString& key) const { return _store->getString(scopedKey(key)); }
    std::optional<bool> getBool(const QString& key) const { return _store->getBool(scopedKey(key)); }
    std::optional<QStringList> getStringList(const QString& key) const {
        return _store->getStringList(scopedKey(key));
    }
    bool containsKey(const QString& key) const { return _store->containsKey(scopedKey(key)); }

    QCoro::Task<void> setString(QString key, QString value);
    QCoro::Task<void> setBool(QString key, bool value);
    QCoro::Task<void> setStringList(QString key, QStringList value);
    QCoro::Task<void> remove(QString key);

private:
    std::shared_ptr<KeyValueStore> _store;
    QString _region;
};

// The one preferences handle of the application: a region code, the platform store and the store seen
// through that region. The consent and device-place keys are the only ones read on the store directly.
class Prefs {
public:
    static constexpr const char* errorMonitoringAllowedKey = "brenvik.error_monitoring_allowed";

    // Region "uk" over the application's one store.
    static QCoro::Task<Prefs> load();
    Prefs(std::shared_ptr<KeyValueStore> store, QString region = QStringLiteral("uk"));
    // The same store under another region code.
    Prefs forRegion(const QString& region) const { return Prefs(_store, region); }

    const QString& region() const { return _region; }
    // Re-reads the store's file, so values written by another process become visible.
    void reload() const { _store->reload(); }
    KeyValueStore& store() const { return *_store; }
    const std::shared_ptr<KeyValueStore>& storeHandle() const { return _store; }
    ServerPreferences& server() { return _server; }
    const ServerPreferences& server() const { return _server; }

    // "" for "uk", else "server." + region + ".".
    QString serverScope() const;

    QCoro::Task<void> setVaultValue(QString key, std::optional<QString> value);
    std::optional<QString> vaultValue(const QString& key) const;

    QCoro::Task<void> setAccounts(std::optional<QString> json);
    std::optional<QString> savedAccountsJson() const;
    QCoro::Task<void> setActiveAccount(std::optional<QString> id);
    std::optional<QString> activeAccount() const;
    QCoro::Task<void> setTenant(std::optional<QString> tenant);
    std::optional<QString> tenant() const;
    // The account used before the last change of account ("brenvik.accounts.previous").
    std::optional<QString> previousAccount() const;
    QCoro::Task<void> setPreviousAccount(std::optional<QString> id);
    // The name of the chosen app mode ("brenvik.mode"); none removes it.
    std::optional<QString> mode() const;
    QCoro::Task<void> setMode(std::optional<QString> name);
    // This device's push registration id at the cloud.
    std::optional<QString> pushDevice() const;
    // An invitation token waiting to be joined ("brenvik.invite").
    std::optional<QString> invite() const;
    QCoro::Task<void> setInvite(std::optional<QString> invite);
    // A business referral code waiting to be used ("brenvik.business.referral").
    std::optional<QString> businessReferral() const;
    QCoro::Task<void> setBusinessReferral(std::optional<QString> code);
    // The section last used in a workspace; the empty text stands for the whole business.
    std::optional<QString> section(const QString& workspaceId) const;
    QCoro::Task<void> setSection(QString workspaceId, QString section);
    // Whether a customer sign-in's refresh token is stored beside the business one.
    bool hasCustomerRefresh() const;
    QCoro::Task<void> clearCustomerRefresh();
    QCoro::Task<void> setupPrefSet(QString accountId, std::optional<QString> draft);
    // Keeps the newest 10; an empty list removes the key.
    QCoro::Task<void> setTableClaims(QStringList claims);
    QStringList tableClaims() const;
    // The stored install id, or a new version-4 UUID whose write is started, not awaited.
    QString growthInstallId();
    QCoro::Task<void> setGrowthInstall(QString id);
    // This device's printing identity: the stored one, or a new version-4 UUID whose write is started,
    // not awaited.
    QString printDevice();
    // printDevice() once it is on the disk: jobs taken under an id that a crash then lost would stay held
    // by a device that no longer exists.
    QCoro::Task<QString> printDeviceStored();
    // Whether this device prints jobs as a print station; true until set.
    bool printStationOn() const;
    QCoro::Task<void> setPrintStationOn(bool on);
    bool businessEnglish(const QString& accountId, const QString& businessId) const;
    QCoro::Task<void> setBusinessEnglish(QString accountId, QString businessId, bool english);
    QMap<QString, QString> businessPersian(const QString& accountId) const;
    // Writes the Persian-worded workspaces of an account: id -> id, and slug -> id when the slug is set.
    struct Workspace {
        QString id;
        QString slug;
        QString languageCode;
    };
    QCoro::Task<void> saveBusinessPersian(QString accountId, std::vector<Workspace> workspaces);

    // The consent to error reports, never region-scoped.
    std::optional<bool> errorMonitoringAllowed() const;
    QCoro::Task<void> setErrorMonitoringAllowed(bool allowed);

private:
    QCoro::Task<void> setOrRemove(QString key, std::optional<QString> value);

    std::shared_ptr<KeyValueStore> _store;
    QString _region;
    ServerPreferences _server;
};

// Entries "key=value" split at the first "="; entries without "=" are skipped, later keys win.
QMap<QString, QString> parseKeyValues(const std::optional<QStringList>& entries);

// The simplest token vault: values in the region-scoped preference "brenvik.vault." + key.
class PrefsVault : public TokenVault {
public:
    explicit PrefsVault(Prefs prefs)
        : _prefs(std::move(prefs)) {}
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::optional<QString> value) override;

private:
    Prefs _prefs;
};

// Carries the install id between the vault and the preferences at start-up.
QCoro::Task<void> migrateGrowthInstall(Prefs prefs, std::shared_ptr<TokenVault> vault);

} // namespace brenvik
