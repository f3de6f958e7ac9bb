/*
 * Renames an unreadable setting within the settings store and logs a warning, so the original key
 * is free again and the old value can still be found.
 */
#include "harlune_apps/manager/set_aside.h"

#include "harlune_core/data/db.h"
#include "platform/async/clock.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSetAside, "harlune.apps.manager")

namespace harlune {

QString setSettingAside(Db& db, const QString& key, const QString& value, const QString& why,
                        const QString& then) {
    const qint64 now = db.clock().nowMs();
    QString aside = key + QStringLiteral(".bad.") + QString::number(now);
    // Two settings set aside in one millisecond must not share a key: after "k.bad.5" comes
    // "k.bad.5.1", then "k.bad.5.2".
    for (int extra = 1; db.getSetting(aside); ++extra)
        aside =
            key + QStringLiteral(".bad.") + QString::number(now) + QLatin1Char('.') + QString::number(extra);
    db.transaction([&] {
        db.setSetting(aside, value);
        db.setSetting(key, std::nullopt);
    });
    qCWarning(lcSetAside).noquote()
        << QStringLiteral("The setting %1 %2; it was kept as %3 and %4.").arg(key, why, aside, then);
    return aside;
}

} // namespace harlune
