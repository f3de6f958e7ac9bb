/*
 * Stores each value as a JSON text beside the enrolment it was written under, and hands it back
 * only after a passed check and while that enrolment still matches. Writing and reading must build
 * the same item name and the same enrolment text, or stored items would be deleted as foreign on
 * their next read.
 */
#include "platform/secure/biometric_secret_items.h"

#include "platform/core/method_channel.h"
#include "platform/json/json.h"

namespace platform {

namespace {

// Base64 lets arbitrary bytes sit in a JSON string: the bytes 1, 2, 3 become "AQID".
QString enrolmentText(const QByteArray& enrolment) {
    return QString::fromLatin1(enrolment.toBase64());
}

// The value when the stored item is well formed and was written under `enrolment`.
std::optional<QString> boundValue(const QString& stored, const QByteArray& enrolment) {
    // An empty enrolment is refused outright, as it would otherwise match an item holding an empty
    // one.
    const std::optional<Json> item = parseJson(stored);
    if (enrolment.isEmpty() || !item || !item->is_object())
        return std::nullopt;
    // Each lookup is compared with end() before it is dereferenced, so the order of the conditions
    // below matters.
    const auto written = item->find("enrolment");
    const auto value = item->find("value");
    if (written == item->end() || !written->is_string() || stringOf(*written) != enrolmentText(enrolment) ||
        value == item->end() || !value->is_string())
        return std::nullopt;
    return stringOf(*value);
}

} // namespace

BiometricSecretItems::BiometricSecretItems(std::shared_ptr<SecureStore> store,
                                           std::shared_ptr<BiometricCheck> check, QString storageName)
    : _store(std::move(store))
    , _check(std::move(check))
    , _storageName(std::move(storageName)) {}

QCoro::Task<std::optional<QString>> BiometricSecretItems::read(QString key, QString prompt,
                                                               QString cancelText) {
    // A failed check throws here, before the store is touched, so a dismissed prompt never deletes
    // the item.
    co_await _check->confirm(std::move(prompt), std::move(cancelText));
    const QString name = _storageName + QLatin1Char('/') + key;
    const std::optional<QString> stored = co_await _store->read(name);
    if (!stored)
        co_return std::nullopt;
    std::optional<QString> value = boundValue(*stored, _check->enrolment());
    // Another enrolled set (or a damaged item) never opens it again: drop it for good.
    if (!value)
        co_await _store->write(name, std::nullopt);
    co_return value;
}

QCoro::Task<void> BiometricSecretItems::write(QString key, std::optional<QString> value) {
    const QString name = _storageName + QLatin1Char('/') + key;
    // Deleting comes before the check for usability, so an item can still be removed once
    // biometrics are gone.
    if (!value) {
        co_await _store->write(name, std::nullopt);
        co_return;
    }
    const bool usable = co_await _check->usable();
    const QByteArray enrolment = _check->enrolment();
    if (!usable || enrolment.isEmpty())
        throw PlatformException(
            QStringLiteral("UNAVAILABLE"),
            QStringLiteral("This device cannot guard the item with a face or fingerprint."));
    Json item = Json::object();
    item["enrolment"] = toStdString(enrolmentText(enrolment));
    item["value"] = toStdString(*value);
    co_await _store->write(name, dumpJsonQ(item));
}

} // namespace platform
