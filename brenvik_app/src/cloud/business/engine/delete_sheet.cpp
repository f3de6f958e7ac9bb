/*
 * Walks the user through deleting records: preview, confirmation, deletion, then a message with
 * the outcome. The number of rows in the preview is both what the user is asked about and what is
 * sent along with the deletion, which ties the two requests together. The text helpers turn a plan
 * into words; for Persian they build the sentence from the plan's figures, otherwise the engine's
 * own summary is used. The coroutine suspends several times while the screen may close, so it
 * holds the context and the model through guarded pointers.
 */
#include "brenvik_app/src/cloud/business/engine/delete_sheet.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/state/app_model.h"

#include <QLocale>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>

#include <utility>

namespace brenvik {

namespace {

// Wraps the number in Unicode's left-to-right isolate marks, so that it keeps its own order inside
// right-to-left Persian text and does not disturb the words around it.
QString isolatedCount(qint64 count) {
    return QStringLiteral("\u2066") + QString::number(count) + QStringLiteral("\u2069");
}

// Any list other than orders and bookings gets the word for calls, so a new kind of list needs a
// branch of its own here.
QString deletionNoun(const QString& list) {
    if (list == u"orders")
        return QStringLiteral("سفارش‌ها");
    if (list == u"bookings")
        return QStringLiteral("رزروها");
    return QStringLiteral("تماس‌ها");
}

} // namespace

QString deletionMoneyText(qint64 minor, const QString& currency, bool persian) {
    // The currency decides where the point goes. For GBP, 123450 has 2 digits and a scale of 100,
    // giving 1234 and 50, so "£1,234.50". For JPY the scale stays 1 and 500 becomes "JPY500" with
    // no point.
    const int digits = currencyMinorDigits(currency);
    qint64 scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    // Both parts are taken from the amount without its sign, which is put before the symbol at the
    // end: -5 in GBP gives 0 and 5, so "-£0.05".
    const qint64 whole = (minor < 0 ? -minor : minor) / scale;
    const qint64 part = (minor < 0 ? -minor : minor) % scale;
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    QString number = british.toString(whole);
    // Padding to the currency's digits keeps the leading zeros: a part of 5 in GBP must read "05",
    // not "5".
    if (digits > 0)
        number += u'.' + QStringLiteral("%1").arg(part, digits, 10, QLatin1Char('0'));
    const QString symbol = currency == u"GBP" ? QStringLiteral("£") : currency;
    // Only the figures take Persian digits: a currency code beside them would keep them Latin.
    return (minor < 0 ? QStringLiteral("-") : QString()) + symbol +
           (persian ? persianDigits(number) : number);
}

namespace {} // namespace

QString deletePlanSummary(const QString& wording, const DeletePlan& plan, const QString& list) {
    if (!persianWording(wording))
        return plan.summary;
    QStringList pieces{isolatedCount(plan.count) + QStringLiteral(" مورد از ") + deletionNoun(list)};
    if (plan.total)
        pieces << QStringLiteral("\u2066") + deletionMoneyText(*plan.total, plan.currency, true) +
                      QStringLiteral("\u2069");
    if (plan.minutes)
        pieces << isolatedCount(*plan.minutes) + QStringLiteral(" دقیقه، همراه با متن مکالمه");
    // `waiting` is counted as a share of `kept`, and the rest is held back by a card payment still
    // in progress. With 5 kept and 2 waiting, this piece says 3 and the next one says 2. When all
    // kept rows are waiting, this piece is left out.
    if (plan.waiting < plan.kept)
        pieces << isolatedCount(plan.kept - plan.waiting) +
                      QStringLiteral(" مورد نگه داشته می‌شود چون "
                                     "پرداخت کارتی هنوز در جریان است؛ "
                                     "ابتدا "
                                     "پرداخت "
                                     "را تکمیل یا بازپرداخت کنید.");
    if (plan.waiting > 0)
        pieces << isolatedCount(plan.waiting) +
                      QStringLiteral(
                          " مورد نگه داشته می‌شود چون مشتری برنویک "
                          "هنوز منتظر است؛ ابتدا "
                          "آن‌ها را "
                          "تکمیل یا لغو کنید.");
    return inWording(wording, pieces.join(QStringLiteral(" \u060C ")), {});
}

// Both requests use the same `request`, and `api` stays owned by the coroutine until it ends.
// Every way out except a completed deletion returns false.
QCoro::Task<bool> DeleteSheet::show(QQuickItem* context, harlune::ui::AppModel* model, DeleteRequest request,
                                    std::shared_ptr<const DeletionApi> api) {
    const QPointer<QQuickItem> shownFrom(context);
    const QPointer<harlune::ui::AppModel> modelGuard(model);
    // Read once, before the first suspension, while the context is known to exist; later messages
    // then keep the same language even if the item is gone.
    const QString wording = context ? wordingAt(context) : QStringLiteral("en");
    auto say = [&](const QString& persian, const QString& english) {
        // The guarded pointers are looked at when a message is shown, not when the lambda is made,
        // so an item or model destroyed in the meantime arrives as null.
        showOutcome(shownFrom, modelGuard.data(), inWording(wording, persian, english));
    };
    try {
        if (!api)
            api = DeletionApi::make(model);
        auto previewing = api->preview(request);
        const DeletePlan plan = co_await std::move(previewing);
        // The preview may return after the user has left the screen. It then ends silently,
        // without a dialog over a hidden or destroyed item; a null context ends here as well.
        if (!shownFrom || !shownFrom->isVisible())
            co_return false;
        if (plan.count <= 0) {
            const QString description = deletePlanSummary(wording, plan, request.list);
            // The engine's summary decides whether there is something to explain, even in Persian,
            // where the description is built from the figures. It can tell why rows are kept
            // although none can be deleted.
            if (plan.summary.isEmpty())
                say(QStringLiteral("چیزی برای حذف نیست."), QStringLiteral("Nothing to delete."));
            else
                say(QStringLiteral("چیزی برای حذف نیست: ") + description,
                    QStringLiteral("Nothing to delete: ") + description);
            co_return false;
        }
        ConfirmOptions options;
        options.no = inWording(wording, QStringLiteral("نگه داشتن"), QStringLiteral("Keep"));
        options.danger = true;
        options.yesKey = QStringLiteral("delete-yes");
        const QString count = QString::number(plan.count);
        const QString persianWarning =
            QStringLiteral(
                "خودتان نمی‌توانید موارد حذف‌شده را برگردانید.") +
            QStringLiteral(
                " از فهرست‌ها، جمع‌ها و خروجی‌ها حذف می‌شوند؛") +
            QStringLiteral(" پرداخت‌های کارتی تغییری نمی‌کنند.");
        const QString englishWarning =
            QStringLiteral("You can’t bring them back yourself. They leave your lists, totals and exports; "
                           "card payments stay as they were.");
        const QString body = deletePlanSummary(wording, plan, request.list) + QStringLiteral("\n\n") +
                             inWording(wording, persianWarning, englishWarning);
        auto asking = askConfirm(
            shownFrom, body,
            inWording(wording, isolatedCount(plan.count) + QStringLiteral(" مورد حذف شود؟"),
                      QStringLiteral("Delete ") + count + QStringLiteral("?")),
            inWording(wording, QStringLiteral("حذف ") + isolatedCount(plan.count) + QStringLiteral(" مورد"),
                      QStringLiteral("Delete ") + count),
            std::move(options));
        const bool confirmed = co_await std::move(asking);
        if (!confirmed)
            co_return false;
        // Sends the count the user agreed to, not a fresh one, so the engine can compare it with
        // what matches now.
        auto deleting = api->remove(request, plan.count);
        const DeletePlan done = co_await std::move(deleting);
        // The batch is the sign that the deletion took place. Without it nothing was removed, and
        // `count` holds the number that matches now, which the message passes on.
        if (!done.batch) {
            say(QStringLiteral("در این فاصله تغییر کرد (اکنون ") + isolatedCount(done.count) +
                    QStringLiteral(" مورد): چیزی حذف نشد. دوباره تلاش کنید."),
                QStringLiteral("That changed meanwhile (now ") + QString::number(done.count) +
                    QStringLiteral("): nothing was deleted. Try again."));
            co_return false;
        }
        say(isolatedCount(done.deleted) + QStringLiteral(" مورد حذف شد."),
            QStringLiteral("Deleted ") + QString::number(done.deleted) + QStringLiteral("."));
        co_return true;
    } catch (...) {
        // Catches failures from either request or from the dialog, so a caller gets false and the
        // user a message instead of an exception.
        const QString text = engineFailureText(std::current_exception());
        showOutcome(shownFrom, modelGuard.data(), text);
    }
    co_return false;
}

} // namespace brenvik
