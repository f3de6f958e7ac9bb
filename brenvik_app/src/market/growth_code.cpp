/*
 * Brings typed codes to one form and writes the waiting code to the preferences, where the
 * redeeming code finds it.
 */
#include "brenvik_app/src/market/growth_code.h"

#include <QRegularExpression>

namespace brenvik {

QString normaliseCode(const QString& raw) {
    // Anchored, so the whole text must match; built once and shared by later calls.
    static const QRegularExpression code(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]{4,20}")));
    QString out;
    const QString upper = raw.trimmed().toUpper();
    // Separators inside the code go too: " ab-12 cd" becomes "AB12CD".
    for (const QChar c : upper) {
        if (!c.isSpace() && c != QLatin1Char('-'))
            out.append(c);
    }
    return code.match(out).hasMatch() ? out : QString();
}

QString platformName() {
    // The platform this build runs on, as the growth events name it.
    return QStringLiteral("linux");
}

QCoro::Task<void> saveGrowthCode(Prefs prefs, std::optional<QString> code, bool silent) {
    // Written before the code, so that whoever finds the new code does not read the previous
    // code's flag with it.
    QCoro::Task<void> flag = prefs.server().setBool(growthCodeSilentKey, code && silent);
    co_await std::move(flag);
    if (code) {
        QCoro::Task<void> storing = prefs.server().setString(growthCodeKey, std::move(*code));
        co_await std::move(storing);
    } else {
        QCoro::Task<void> removing = prefs.server().remove(growthCodeKey);
        co_await std::move(removing);
    }
}

} // namespace brenvik
