/*
 * Keeps text secrets in the desktop's Secret Service through libsecret, one item per name.
 * detectSecretService first probes whether the session offers the service, and hands out a store
 * if it does and a null pointer if not. The store's reads and writes wrap libsecret's blocking
 * calls in lambdas for runOffLoop, so the event loop is not held up while the keyring answers.
 * Each call's GError then goes through raise, which turns it into a SecureStoreError.
 */
#include "platform/secure/secure_store.h"

#include "platform/async/off_loop.h"

#include <QLoggingCategory>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

Q_DECLARE_LOGGING_CATEGORY(lcSecure)

namespace platform {

namespace {

const SecretSchema* vaultSchema() {
    // Static because the functions below pass its address on to libsecret after this call has
    // returned. The entry with a null name ends the attribute list.
    static const SecretSchema schema = {
        "com.brenvik.Vault",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// Raises the GError as a SecureStoreError (its text is not logged: it may name the item).
void raise(GError* error) {
    if (!error)
        return;
    g_error_free(error);
    throw SecureStoreError(QStringLiteral("The system keyring is not available."));
}

class SecretServiceStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override {
        const QByteArray key = name.toUtf8();
        // The lambda owns its copy of the bytes, so key.constData() stays valid while it runs away
        // from this coroutine.
        auto lookup = [key]() -> std::optional<QString> {
            GError* error = nullptr;
            gchar* secret =
                secret_password_lookup_sync(vaultSchema(), nullptr, &error, "name", key.constData(), nullptr);
            // Must come before the null test: libsecret also returns null on failure, and only the
            // error tells that from an item that is absent.
            raise(error);
            if (!secret)
                return std::nullopt;
            QString value = QString::fromUtf8(secret);
            secret_password_free(secret);
            return value;
        };
        co_return co_await runOffLoop(std::move(lookup));
    }

    QCoro::Task<void> write(QString name, std::optional<QString> value) override {
        const QByteArray key = name.toUtf8();
        const QByteArray label = "Brenvik " + key;
        // An empty string is still a value and gets stored; nullopt alone leads to the deletion
        // below.
        const std::optional<QByteArray> secret = value ? std::optional(value->toUtf8()) : std::nullopt;
        auto store = [key, label, secret] {
            GError* error = nullptr;
            if (secret) {
                // Stored in the default (login) collection: readable while the session is unlocked.
                secret_password_store_sync(vaultSchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                           secret->constData(), nullptr, &error, "name", key.constData(),
                                           nullptr);
            } else {
                // Clearing a name that has no item sets no error, so deleting twice succeeds.
                secret_password_clear_sync(vaultSchema(), nullptr, &error, "name", key.constData(), nullptr);
            }
            raise(error);
        };
        co_await runOffLoop(std::move(store));
    }
};

} // namespace

QCoro::Task<std::shared_ptr<SecureStore>> detectSecretService() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        qCInfo(lcSecure) << "No session bus: the system keyring is not used";
        co_return std::shared_ptr<SecureStore>();
    }
    auto probe = [] {
        GError* error = nullptr;
        // The call hands over a reference, which is dropped once its presence is noted; an error
        // counts as not found.
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (error)
            g_error_free(error);
        const bool found = service != nullptr;
        if (service)
            g_object_unref(service);
        return found;
    };
    const bool found = co_await runOffLoop(std::move(probe));
    if (!found) {
        qCInfo(lcSecure) << "The session offers no Secret Service: the system keyring is not used";
        co_return std::shared_ptr<SecureStore>();
    }
    co_return std::make_shared<SecretServiceStore>();
}

} // namespace platform
