/*
 * Turns a failed action's exception into a message the user can read, or into a log line when no
 * snack bar can show it. failureShower finds the host at once and returns a callback holding
 * guarded pointers to the host, the context and the session, so each of them may be destroyed
 * before the failure arrives. The callback then logs or shows, and a button is added when
 * needsTopUp recognises the failure's code. Failures are told apart by rethrowing them, because an
 * exception_ptr gives no other access to its type.
 */
#include "brenvik_app/src/cloud/purchase/shown_failure.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/credit_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcShownFailure, "brenvik.cloud.actions")

// Only what tells failures apart: the code and status of a cloud refusal, never its message or details,
// which may quote what was sent.
void logUnshown(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        qCWarning(lcShownFailure).noquote() << "An action failed with no snack bar to show it: code"
                                            << refused.code() << "status" << refused.status();
    } catch (...) {
        qCWarning(lcShownFailure) << "An action failed with no snack bar to show it (not a cloud refusal)";
    }
}

// The cloud's own message for its refusals, the failure's own text for anything else.
QString messageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused.message();
    } catch (...) {
        return platform::failureMessage(failure);
    }
}

void showFailure(harlune::ui::SnackMessenger* host, QQuickItem* context,
                 const QPointer<CloudSession>& session, const QString& wording,
                 const std::exception_ptr& failure) {
    // show() replaces the bar that shows now, so an earlier failure's goes first.
    const QString message = messageOf(failure);
    // The context supplies the wording and the session is what the button opens billing for, so a
    // "wallet_exhausted" failure with either one gone still shows its message, without a button.
    if (!needsTopUp(failure) || !context || !session) {
        host->show(message);
        return;
    }
    const QString shown = shownWording(wording, context);
    // The press can come much later, so the session and the navigator's function are checked then,
    // and the press does nothing when either is missing.
    host->show(message, addBalanceLabel(shown), [session] {
        const auto& open = creditNavigator().openPlanAndBilling;
        if (session && open)
            platform::startGuarded(session.data(), open(*session, QStringLiteral("wallet")));
    });
}

} // namespace

bool needsTopUp(const std::exception_ptr& failure) {
    // Rethrowing a null exception_ptr is undefined, so null is answered before the try.
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused.code() == u"wallet_exhausted" || refused.code() == u"ai_cap_reached";
    } catch (...) {
        return false;
    }
}

QString addBalanceLabel(const QString& wording) {
    if (wording == u"faDigits")
        return persianDigits(QStringLiteral("افزایش موجودی"));
    if (wording == u"fa")
        return QStringLiteral("افزایش موجودی");
    return QStringLiteral("Add balance");
}

std::function<void(std::exception_ptr)> failureShower(QPointer<QQuickItem> context,
                                                      QPointer<CloudSession> session, QString wording) {
    // Must come before the capture below, which moves context away and would leave a null pointer
    // to look up from.
    const QPointer<harlune::ui::SnackMessenger> host = harlune::ui::snackMessengerAbove(context);
    return [host, context = std::move(context), session = std::move(session),
            wording = std::move(wording)](std::exception_ptr failure) {
        if (!host) {
            logUnshown(failure);
            return;
        }
        showFailure(host, context, session, wording, failure);
    };
}

} // namespace brenvik
