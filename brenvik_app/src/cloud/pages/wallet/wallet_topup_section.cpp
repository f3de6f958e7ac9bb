/*
 * Builds the groups of buy buttons and runs a purchase that ends with a checkout link opened in
 * the browser. The setters store a value and emit changed() when it differs; changed() drives
 * updateGroups(), which rebuilds the groups and emits groupsChanged() only for a different result.
 * buy() starts the coroutine _buy(), which holds _busy while it waits for the link and leaves a
 * failure in _error.
 */
#include "brenvik_app/src/cloud/pages/wallet/wallet_topup_section.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/pages/scroll_into_view.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_texts.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

namespace {

// `label` names a wallet word and is looked up here, while `key` goes to QML as it is.
QVariantMap topupGroupOf(const QString& wording, const char* key, const QString& asset, const char* label,
                         qint64 minutePence) {
    QVariantList offers;
    for (const WalletOffer& offer : walletOffers(wording, asset, minutePence))
        offers.append(QVariantMap{{"key", offer.key},
                                  {"asset", offer.asset},
                                  {"quantity", offer.quantity},
                                  {"title", offer.title},
                                  {"subtitle", offer.subtitle}});
    return QVariantMap{{"key", QString::fromLatin1(key)},
                       {"asset", asset},
                       {"label", walletWord(wording, label)},
                       {"offers", offers}};
}

} // namespace

WalletTopupSectionState::WalletTopupSectionState(QObject* parent)
    : SessionView(parent) {
    // The setters emit this same inherited signal, so a new price, focus asset or texts-only flag
    // reaches updateGroups() from there. updateGroups() answers with groupsChanged(), not
    // changed(), so it does not enter itself again.
    connect(this, &SessionView::changed, this, &WalletTopupSectionState::updateGroups);
    // The connection covers later changes only; the first groups are built here.
    updateGroups();
}

void WalletTopupSectionState::setTextsOnly(bool textsOnly) {
    if (textsOnly == _textsOnly)
        return;
    _textsOnly = textsOnly;
    emit changed();
}

void WalletTopupSectionState::setCanBuy(bool canBuy) {
    if (canBuy == _canBuy)
        return;
    _canBuy = canBuy;
    emit changed();
}

void WalletTopupSectionState::setFocusAsset(const QString& asset) {
    if (asset == _focusAsset)
        return;
    _focusAsset = asset;
    emit changed();
}

void WalletTopupSectionState::setMinutePence(qint64 pence) {
    if (pence == _minutePence)
        return;
    _minutePence = pence;
    emit changed();
}

void WalletTopupSectionState::setTextsCount(qint64 count) {
    if (count == _textsCount)
        return;
    _textsCount = count;
    emit changed();
}

QVariantMap WalletTopupSectionState::words() const {
    return walletWords(wording());
}

QString WalletTopupSectionState::textsLeft() const {
    return walletTextsLeft(wording(), _textsCount);
}

QString WalletTopupSectionState::checkoutNote() const {
    const CloudSession* on = session();
    // Without a session or its billing data this is false, and the note keeps its test-payments
    // line.
    const bool live = on && on->billing() && on->billing()->topupsLive;
    return walletCheckoutNote(wording(), live);
}

void WalletTopupSectionState::updateGroups() {
    const QString& words = wording();
    const QVariantMap tokens =
        topupGroupOf(words, "topup-tokens", QStringLiteral("tokens"), "groupTokens", _minutePence);
    const QVariantMap minutes =
        topupGroupOf(words, "topup-minutes", QStringLiteral("minute_seconds"), "groupMinutes", _minutePence);
    const QVariantMap texts =
        topupGroupOf(words, "topup-texts", QStringLiteral("sms_texts"), "groupTexts", _minutePence);
    QVariantList groups;
    // _textsOnly wins over the focus asset. Otherwise a focused asset moves to the front and the
    // other two keep their usual order: "sms_texts" gives texts, tokens, minutes. An empty or
    // other focus asset gives tokens, minutes, texts.
    if (_textsOnly)
        groups = {texts};
    else if (_focusAsset == u"minute_seconds")
        groups = {minutes, tokens, texts};
    else if (_focusAsset == u"sms_texts")
        groups = {texts, tokens, minutes};
    else
        groups = {tokens, minutes, texts};
    // changed() also fires for busy and error, which leave the groups equal; returning here spares
    // QML a rebuild of the buttons.
    if (groups == _groups)
        return;
    _groups = std::move(groups);
    emit groupsChanged();
}

void WalletTopupSectionState::buy(const QString& asset, qint64 quantity) {
    platform::startGuarded(this, _buy(asset, quantity));
}

QCoro::Task<void> WalletTopupSectionState::_buy(QString asset, qint64 quantity) {
    CloudSession* on = session();
    if (_busy || !_canBuy || !on || !on->workspace())
        co_return;
    // Set before the co_await, so a second buy() during the wait stops at the check above.
    _busy = true;
    _error.reset();
    emit changed();
    // This object can be destroyed while the coroutine waits. The tenant and the fallback text are
    // therefore copied first, and after the wait members are touched only where self is still set.
    const QPointer<WalletTopupSectionState> self(this);
    const QString tenant = on->workspace()->id;
    const QString fallback = walletWord(wording(), "checkoutFailed");
    std::optional<QString> failure;
    bool opened = false;
    try {
        BrowserPurchase purchase{QStringLiteral("topup"), std::nullopt, asset, quantity};
        QCoro::Task<QUrl> asking = purchaseInBrowser(on->api(), tenant, std::move(purchase));
        const QUrl link = co_await std::move(asking);
        if (self) {
            opened = _openLink ? _openLink(link) : openInBrowser(link);
            if (!opened)
                failure = fallback;
        }
    } catch (const ApiException& error) {
        failure = error.message();
    } catch (...) {
        failure = fallback;
    }
    if (!self)
        co_return;
    // Runs while _busy is still true, so a buy() made from the callback is refused.
    if (opened && _onPurchased)
        _onPurchased();
    _error = failure;
    _busy = false;
    emit changed();
}

int WalletTopupSectionState::gridColumns(double width, int cells) const {
    return walletGridColumns(width, cells);
}

void WalletTopupSectionState::scrollIntoViewOnce(QQuickItem* item) {
    if (_scrolled || _focusAsset.isEmpty() || !item || !item->isVisible())
        return;
    // _scrolled stays false when the scroll did not happen, so a later call can try again.
    if (!scrollIntoView(item, 300))
        return;
    _scrolled = true;
    emit changed();
}

} // namespace brenvik

#include "moc_wallet_topup_section.cpp"
