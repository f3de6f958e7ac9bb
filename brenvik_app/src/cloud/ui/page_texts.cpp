/*
 * Turns failures, numbers and pence into the strings the pages show. The functions keep no state
 * of their own, and the wording handed in picks between the Persian form and the plain one.
 * isolateLtrOf, isolateLtr and smsMoney all end in persianIsolate, so digits and isolation marks
 * are decided there.
 */
#include "brenvik_app/src/cloud/ui/page_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/core/user_error.h"

namespace brenvik {

QString failureSentence(const std::exception_ptr& failure) {
    std::optional<QString> own;
    try {
        // The pointer must hold an exception, since rethrowing a null one is undefined; types
        // other than UserError leave `own` empty.
        std::rethrow_exception(failure);
    } catch (const platform::UserError& error) {
        own = error.message();
    } catch (...) {
    }
    return apiErrorText(failure, own);
}

QString listSeparator(const QString& wording) {
    return persianWording(wording) ? QStringLiteral("\u060C") : QStringLiteral("\u00B7");
}

QString persianIsolate(const QString& wording, const QString& text) {
    if (!persianWording(wording))
        return text;
    return QChar(0x2066) + persianDigits(text) + QChar(0x2069);
}

QString isolateLtr(const QString& wording, const QString& text) {
    return persianIsolate(wording, text);
}

QString isolateLtrOf(const SessionView& state, const QString& text) {
    return isolateLtr(state.wording(), text);
}

QString smsMoney(const QString& wording, qint64 pence) {
    // Whole numbers only: a double would round large or negative amounts wrongly.
    const qint64 whole = pence / 100;
    const qint64 cents = pence % 100;
    // The sign is read from `pence` because `whole` can lose it: -5 gives whole 0 and cents -5,
    // shown as "-£0.05".
    QString text = pence < 0 ? QStringLiteral("-£") : QStringLiteral("£");
    text += QString::number(whole < 0 ? -whole : whole) + u'.' +
            QStringLiteral("%1").arg(cents < 0 ? -cents : cents, 2, 10, QLatin1Char('0'));
    return persianIsolate(wording, text);
}

} // namespace brenvik
