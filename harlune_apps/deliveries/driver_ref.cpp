/*
 * Decides whose an order is, by comparing the driver id stored in it with the signed-in driver's.
 * Ids beginning with "site-" are compared exactly; others get a second chance through a normalised
 * key.
 */
#include "harlune_apps/deliveries/driver_ref.h"

#include "harlune_apps/deliveries/delivery_values.h"

#include "platform/json/json_fields.h"

#include <QRegularExpression>

namespace harlune {

Json DriverRef::toJson() const {
    return Json{{"id", platform::toStdString(id)}, {"name", platform::toStdString(name)}};
}

DriverWho DriverWho::site(qint64 memberId, QString name) {
    return DriverWho{.id = QStringLiteral("site-") + QString::number(memberId), .name = std::move(name)};
}

std::optional<QString> driverUserOf(const Json& order) {
    return driverUserIn(platform::fields::member(order, "_driver"));
}

std::optional<QString> driverUserIn(const Json& driver) {
    if (!driver.is_object())
        return std::nullopt;
    // Read as text, so a numeric user id works too; an empty one counts as a free order.
    const QString user = platform::fields::textForm(platform::fields::member(driver, "user"));
    if (user.isEmpty())
        return std::nullopt;
    return user;
}

bool whoMatches(const DriverWho& who, const std::optional<QString>& driverId) {
    if (!driverId || driverId->isEmpty())
        return false;
    if (*driverId == who.id)
        return true;
    // A site id that differs must not reach the normalised comparison, which is for the other kind
    // of id.
    if (driverId->startsWith(QStringLiteral("site-")))
        return false;
    return legacyKey(*driverId) == who.id;
}

QString legacyKey(const QString& id) {
    static const QRegularExpression notKeyChars(QStringLiteral("[^a-z0-9._-]"));
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^a-z0-9]"));
    const QString lower = id.toLower();
    QString key = QStringLiteral("u") + lower;
    key.remove(notKeyChars);
    // Measured after the removal: "Ann.Lee@X" gives "uann.leex", short enough to stand.
    if (key.size() <= 32)
        return key;
    // The long form starts again from the lower-cased id, so it has no added "u" and loses its
    // dots, dashes and underscores as well.
    QString letters = lower;
    letters.remove(notAlphanumeric);
    return letters.left(32);
}

} // namespace harlune
