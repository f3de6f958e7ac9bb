/*
 * Turns a failure caught from a callback into one sentence a page can show. sentence() rethrows
 * the failure to sort it by type: a UserError's text is returned once its type word is cut off,
 * while other failures leave a log line and give the caller's fallback.
 */
#include "harlune_apps/app_server/callback_failures.h"

#include "harlune_apps/app_data/app_data.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QRegularExpression>

#include <cstdio>
#include <utility>

namespace harlune {

namespace {

// \w stays ASCII, as the patterns mean.
QString callbackWithoutTypeWord(QString text, CallbackFailures::TypeWord word) {
    // Anchored at the start, so only a leading word goes: "ValueError: No table" becomes "No
    // table", while "No table, ValueError: x" stays whole.
    static const QRegularExpression errorOrException(QStringLiteral("^[A-Za-z0-9_]*(Error|Exception): "));
    static const QRegularExpression errorOnly(QStringLiteral("^[A-Za-z0-9_]*Error: "));
    switch (word) {
    case CallbackFailures::TypeWord::ErrorOrException:
        return text.remove(errorOrException);
    case CallbackFailures::TypeWord::ErrorOnly:
        return text.remove(errorOnly);
    case CallbackFailures::TypeWord::None:
        break;
    }
    return text;
}

} // namespace

CallbackFailures::CallbackFailures(FailureLog log)
    : _log(std::move(log)) {}

QString CallbackFailures::sentence(const ApiRequest& call, std::exception_ptr failure, TypeWord typeWord,
                                   const QString& fallback) const {
    QString detail;
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const platform::UserError& error) {
        const QString text = callbackWithoutTypeWord(error.message(), typeWord);
        // A message that is empty once its type word is gone is no sentence for people; it is
        // logged whole and the fallback is shown.
        if (!text.trimmed().isEmpty())
            return text;
        detail = error.message();
    } catch (const std::exception& error) {
        detail = QString::fromUtf8(error.what());
    } catch (...) {
        detail = QStringLiteral("unknown failure");
    }
    // simplified() folds line breaks and runs of spaces, which keeps the log entry on one line.
    const QString line = QStringLiteral("app ") + platform::toQString(call.data->spec().name) +
                         QStringLiteral(": ") + call.path + QStringLiteral(" failed: ") + detail.simplified();
    if (_log)
        _log(line);
    else
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return fallback;
}

} // namespace harlune
