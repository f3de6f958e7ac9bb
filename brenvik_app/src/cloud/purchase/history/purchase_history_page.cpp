/*
 * Loads a business's purchases, turns them into display rows and copies payment references. A
 * first session or a retry starts `_load`, which waits for the service and leaves either a list or
 * an error text behind. The phase and the rows are then derived from those two fields, with the
 * error taking precedence. The built rows are cached until `changed` is emitted, so a state change
 * has to be followed by that signal before the rows are read again. Coroutines here may outlive
 * the page or the item they report to, so both are watched through guarded pointers across the
 * waits.
 */
#include "brenvik_app/src/cloud/purchase/history/purchase_history_page.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/purchase/history/history_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

namespace historyWords = purchase_history;

PurchaseHistoryPageState::PurchaseHistoryPageState(QObject* parent)
    : SessionView(parent) {
    // Drops the cached rows on a change. Direct connections run in the order they were made, so
    // this one, made in the constructor, clears the cache before a binding connected later reads
    // `rows()` again.
    connect(this, &SessionView::changed, this, [this] { _rows.reset(); });
}

QVariantMap PurchaseHistoryPageState::words() const {
    return historyWords::words(wording());
}

QString PurchaseHistoryPageState::phase() const {
    // The error is looked at first, so a failure shows as "failed" whatever `_purchases` holds.
    // With neither set the page counts as loading, which is also the state `retry()` goes back to.
    if (_error)
        return QStringLiteral("failed");
    if (!_purchases)
        return QStringLiteral("loading");
    return _purchases->empty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantList PurchaseHistoryPageState::rows() const {
    // Building the maps formats dates, amounts and references, so the result is kept for repeated
    // property reads. An empty list is cached as well, while loading or after a failure.
    if (_rows)
        return *_rows;
    QVariantList rows;
    if (_purchases && !_error) {
        const QString& shown = wording();
        for (const PurchaseRecord& purchase : *_purchases) {
            const historyWords::StatusLook look = historyWords::statusLook(purchase.status, shown);
            QString meta = look.label;
            if (purchase.at)
                meta += u' ' + listSeparatorOf(shown) + u' ' + historyWords::dateTimeText(shown, purchase.at);
            QVariantList references;
            // The shortened value is only for display. The row's "key" is what `copyReference`
            // takes to find the whole value again.
            for (const auto& [key, value] : purchase.references) {
                const QString label = historyWords::Reference::label(key, shown);
                references.append(QVariantMap{
                    {"key", key},
                    {"label", label},
                    {"text", label + QStringLiteral(": ") + historyWords::Reference::shortValue(value)},
                    {"tip", historyWords::copyTip(label, shown)}});
            }
            // The date is part of the row's key, with the word "null" in its place when there is
            // none: a `what` of "domain" without a date gives "purchase-domain-null".
            const QString at =
                purchase.at ? purchase.at->toString(Qt::ISODateWithMs) : QStringLiteral("null");
            rows.append(QVariantMap{
                {"key", QStringLiteral("purchase-") + purchase.what + u'-' + at},
                {"what", purchase.what},
                {"amount", purchase.amountCents
                               ? historyWords::shownAmount(shown, *purchase.amountCents, purchase.currency)
                               : QString()},
                {"tone", look.tone},
                {"icon", look.icon},
                {"meta", meta},
                {"reason", purchase.reason.value_or(QString())},
                {"refund", purchase.refundedCents
                               ? historyWords::refundText(shown, *purchase.refundedCents, purchase.currency,
                                                          purchase.refundedAt)
                               : QString()},
                {"references", references}});
        }
    }
    _rows = std::move(rows);
    return *_rows;
}

void PurchaseHistoryPageState::sessionSet() {
    // Only the first call loads; after that a new load comes from `retry()`.
    if (_started)
        return;
    _started = true;
    platform::startGuarded(this, _load());
}

void PurchaseHistoryPageState::retry() {
    // Both are cleared and announced before the new load starts, so the old list or failure gives
    // way to "loading" at once.
    _purchases.reset();
    _error.reset();
    emit changed();
    platform::startGuarded(this, _load());
}

QCoro::Task<void> PurchaseHistoryPageState::_load() {
    CloudSession* on = session();
    // Numbered before the checks below, so that even a load which fails at once makes an older
    // one, still waiting, out of date.
    const int run = ++_run;
    if (!on || !on->workspace()) {
        _error = genericFailureText(wording());
        emit changed();
        co_return;
    }
    // Copied before the wait: the session may have moved to another business by the time the
    // answer comes, and the copy is what the answer is checked against.
    const QString tenant = on->workspace()->id;
    const QPointer<PurchaseHistoryPageState> self(this);
    std::optional<std::vector<PurchaseRecord>> loaded;
    std::exception_ptr failure;
    _loading = true;
    emit changed();
    try {
        QCoro::Task<std::vector<PurchaseRecord>> loading = brenvik::purchases(on->api(), tenant);
        loaded = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // `self` has to be tested first, since `_run` is a member of a page that may be gone. If
    // `retry()` raised `_run` from 1 to 2 meanwhile, load 1 stops here and leaves `_loading`
    // alone, as it now belongs to load 2.
    if (!self || run != _run)
        co_return;
    _loading = false;
    // The answer is for a business no longer current, so neither the list nor the error is
    // touched; only the end of the loading is announced.
    if (!session() || session()->workspaceId() != tenant) {
        emit changed();
        co_return;
    }
    if (loaded) {
        _purchases = std::move(loaded);
        _error.reset();
    } else {
        _purchases.reset();
        _error = apiErrorText(failure);
    }
    emit changed();
}

void PurchaseHistoryPageState::copyReference(int row, const QString& key, QQuickItem* context) {
    // `row` counts in `_purchases`, which `rows()` walks in the same order without skipping, so a
    // row's index is valid here. A row out of range or an unknown key does nothing.
    if (!_purchases || row < 0 || row >= int(_purchases->size()))
        return;
    for (const auto& [name, value] : _purchases->at(size_t(row)).references) {
        if (name == key) {
            platform::startGuarded(this,
                                   _copy(value, historyWords::Reference::label(name, wording()), context));
            return;
        }
    }
}

QCoro::Task<void> PurchaseHistoryPageState::_copy(QString value, QString label,
                                                  QPointer<QQuickItem> context) {
    // Read before the wait; after it the body uses only its own locals and parameters, not the
    // page's members.
    const QString shown = wording();
    // The clipboard call returns nothing, so it is wrapped to return true and a filled optional
    // can stand for a finished copy. The text is a parameter rather than a capture because the
    // lambda object is gone after this statement, while parameters live in the coroutine's frame.
    QCoro::Task<bool> copying = [](QString text) -> QCoro::Task<bool> {
        QCoro::Task<void> put = SystemConnectorActions::instance().copy(std::move(text));
        co_await std::move(put);
        co_return true;
    }(std::move(value));
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(copying), [context](const QString& text) {
            if (context)
                harlune::ui::showSnack(context, text);
        });
    const std::optional<bool> copied = co_await std::move(guarded);
    if (copied && context)
        harlune::ui::showSnack(context, historyWords::copiedText(label, shown));
}

void openPurchaseHistory(QQuickItem* context, CloudSession* session, QString wording) {
    if (!context)
        return;
    // The names must match the properties of the QML screen, which receives the session and the
    // wording through them.
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session)},
                           {QStringLiteral("wording"), std::move(wording)}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Purchase/PurchaseHistoryScreen.qml")),
        std::move(properties));
    platform::startGuarded(context, std::move(showing));
}

} // namespace brenvik

#include "moc_purchase_history_page.cpp"
