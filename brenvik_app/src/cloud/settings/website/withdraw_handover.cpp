/*
 * Asks the person, sends the withdrawal and reports the result, as one coroutine. The view and the
 * session can both disappear while it waits, so it holds them as QPointers and tests them again
 * after the dialog. The wording is read once at the start, so the closing message needs no live
 * view to choose its language.
 */
#include "brenvik_app/src/cloud/settings/website/withdraw_handover.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/website/website_words.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

namespace brenvik {

QCoro::Task<bool> confirmWithdrawHandover(QPointer<QQuickItem> context, QPointer<CloudSession> session,
                                          Handover handover, QString outcome) {
    if (!context || !session || !session->workspace())
        co_return false;
    const QString wording = wordingAt(context);
    // Isolated so that a left-to-right name keeps its own order inside the right-to-left Persian
    // sentence.
    const QString target = isolateLtrWhenRtl(handover.target, wording);
    ConfirmOptions options;
    options.no = websiteWord(QStringLiteral("keepRequest"), wording);
    options.yesKey = QStringLiteral("withdraw-yes");
    // `outcome` is appended unchanged to both languages, so it must already be in this wording:
    // "example.com" with "Nothing changes." gives "We stop moving example.com. Nothing changes."
    QCoro::Task<bool> asking =
        askConfirm(context,
                   websiteText(wording,
                               QStringLiteral("انتقال ") + target +
                                   QStringLiteral(" را متوقف می‌کنیم. ") + outcome,
                               QStringLiteral("We stop moving ") + target + QStringLiteral(". ") + outcome),
                   websiteWord(QStringLiteral("withdrawTitle"), wording),
                   websiteWord(QStringLiteral("withdraw"), wording), options);
    const bool yes = co_await std::move(asking);
    // The dialog may have stayed open for long; the workspace is dereferenced below, so it is
    // tested again here.
    if (!yes || !context || !session || !session->workspace())
        co_return false;
    auto show = [context](const QString& text) {
        if (context)
            harlune::ui::showSnack(context, text);
    };
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine frame. Captures would live in the temporary closure, which is gone once this
    // statement ends, while the coroutine may still be suspended.
    QCoro::Task<bool> withdrawing = [](QPointer<CloudSession> on, QString tenant,
                                       QString id) -> QCoro::Task<bool> {
        if (!on)
            co_return false;
        QCoro::Task<void> call = deleteHandover(on->api(), tenant, id);
        co_await std::move(call);
        co_return true;
    }(session, session->workspace()->id, handover.id);
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(std::move(withdrawing), show);
    const std::optional<bool> done = co_await std::move(guarded);
    // Empty after a failure, which `show` has reported; false when the session had gone before the
    // request was sent.
    if (!done || !*done)
        co_return false;
    if (context)
        show(websiteWord(QStringLiteral("withdrawn"), wording));
    co_return true;
}

} // namespace brenvik
