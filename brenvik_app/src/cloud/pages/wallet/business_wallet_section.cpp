/*
 * Loads the wallet of the session's business and turns it into ready-worded lists for the view, an
 * activity model, and data for the top-up and limits objects it owns. A load runs from refresh
 * through _refresh to showWallet, which stores the wallet, hands parts of it to those two objects
 * and emits changed. That signal leads to updateViews, which words everything again, so a new
 * wallet and a new wording take the same path. The run number and the business id decide whether
 * an answer still counts when it arrives.
 */
#include "brenvik_app/src/cloud/pages/wallet/business_wallet_section.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_requests.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/workspace.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <iterator>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcWalletSection, "brenvik.money.wallet")

constexpr int kShownAlerts = 6;

// The position is the role: "key" is Qt::UserRole, "day" is Qt::UserRole + 1, and so on. The
// switch in data uses the same positions, so the order must change in both places together.
const char* const kActivityRoles[] = {"key", "day", "text", "amount", "signed"};

// Both Persian wordings share one date language; only the texts tell them apart.
QString walletDateLanguage(const QString& wording) {
    return persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en");
}

// The text is taken by value, so the caller's string stays as it was. A placeholder that isn't in
// the text changes nothing.
QString walletFilled(QString text, const char* name, const QString& value) {
    return text.replace(u'{' + QLatin1String(name) + u'}', value);
}

QVariantMap walletLine(const QString& key, const QString& text) {
    return QVariantMap{{"key", key}, {"text", text}};
}

} // namespace

int WalletActivityModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant WalletActivityModel::data(const QModelIndex& index, int role) const {
    const int key = role - Qt::UserRole;
    // Built-in roles such as Qt::DisplayRole lie below Qt::UserRole and give a negative key, so
    // they get an empty value, as does an index outside the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || key < 0 ||
        key >= int(std::size(kActivityRoles)))
        return {};
    const WalletActivity& row = _rows.at(size_t(index.row()));
    switch (key) {
    case 0:
        // The key names the position, not the entry: when a new activity comes in at the front,
        // the later entries get other keys.
        return QStringLiteral("activity-") + QString::number(index.row());
    case 1:
        return AccountDates::format(row.day, walletDateLanguage(_wording));
    case 2:
        return walletActivityText(_wording, row);
    case 3:
        return walletActivityAmount(_wording, row);
    default:
        // False only for a token amount that counts as under one penny; true for everything else.
        return !(row.asset == u"tokens" && isUnderOnePenny(row.units));
    }
}

QHash<int, QByteArray> WalletActivityModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int key = 0; key < int(std::size(kActivityRoles)); ++key)
        names.insert(Qt::UserRole + key, kActivityRoles[key]);
    return names;
}

void WalletActivityModel::show(const std::vector<WalletActivity>& rows, const QString& wording) {
    // Texts are worded in data when the view asks, so a change of wording alone also needs the
    // reset. Equal rows in the same wording return here, which spares the view a rebuild and
    // leaves the reset count alone.
    if (rows == _rows && wording == _wording)
        return;
    beginResetModel();
    _rows = rows;
    _wording = wording;
    endResetModel();
    ++_resets;
}

BusinessWalletSectionState::BusinessWalletSectionState(QObject* parent)
    : SessionView(parent)
    , _activity(new WalletActivityModel(this))
    , _topup(new WalletTopupSectionState(this))
    , _limits(new WalletLimitsButtonState(this)) {
    // The callbacks are handed to other objects, so they check that the section is still there
    // before they use it.
    const QPointer<BusinessWalletSectionState> self(this);
    _topup->setOnPurchased([self] {
        if (self)
            self->refresh();
    });
    _limits->setOnSaved([self] {
        if (self)
            self->refresh();
    });
    connect(this, &SessionView::sessionChanged, this, [this] {
        _topup->setSessionObject(sessionObject());
        _limits->setSessionObject(sessionObject());
    });
    // The two owned objects get the wording before the lists are built again.
    connect(this, &SessionView::changed, this, [this] {
        _topup->setWording(wording());
        _limits->setWording(wording());
        updateViews();
    });
}

void BusinessWalletSectionState::setReloadCount(int count) {
    if (count == _reloadCount)
        return;
    _reloadCount = count;
    emit changed();
    // Before the first session there is nothing to reload: sessionSet makes the first load, and
    // the new count is only kept.
    if (_started)
        refresh();
}

// This setter and the three below work alike: an equal value does nothing, and a new one reaches
// the top-up object before changed is emitted, so listeners find both in step.
void BusinessWalletSectionState::setTextsOnly(bool textsOnly) {
    if (textsOnly == _textsOnly)
        return;
    _textsOnly = textsOnly;
    _topup->setTextsOnly(textsOnly);
    emit changed();
}

void BusinessWalletSectionState::setFocusAsset(const QString& asset) {
    if (asset == _focusAsset)
        return;
    _focusAsset = asset;
    _topup->setFocusAsset(asset);
    emit changed();
}

void BusinessWalletSectionState::setMinutePence(int pence) {
    if (pence == _minutePence)
        return;
    _minutePence = pence;
    _topup->setMinutePence(pence);
    emit changed();
}

void BusinessWalletSectionState::setCanBuy(bool canBuy) {
    if (canBuy == _canBuy)
        return;
    _canBuy = canBuy;
    _topup->setCanBuy(canBuy);
    emit changed();
}

QVariantMap BusinessWalletSectionState::words() const {
    return walletWords(wording());
}

QString BusinessWalletSectionState::status() const {
    // Failure comes first: after a failed reload this says "failed" even though the earlier wallet
    // is kept, and it stays so until a load succeeds. A reload after a success keeps saying
    // "ready".
    if (_failed)
        return QStringLiteral("failed");
    return _wallet ? QStringLiteral("ready") : QStringLiteral("loading");
}

bool BusinessWalletSectionState::limitsButtonShown() const {
    const CloudSession* on = session();
    // Needs a loaded wallet as well as the owner, so the button can't open on limits that haven't
    // arrived.
    return _wallet && on && on->workspace() && on->workspace()->isOwner();
}

QString BusinessWalletSectionState::tenant() const {
    const CloudSession* on = session();
    // Empty without a session or a workspace; _refresh then sends no request.
    return on && on->workspace() ? on->workspace()->id : QString();
}

void BusinessWalletSectionState::sessionSet() {
    // Only the first session starts a load here. A later change of business is picked up by
    // sessionMoved.
    if (_started)
        return;
    _started = true;
    refresh();
}

void BusinessWalletSectionState::sessionMoved() {
    // Another business: its own wallet, from the loading view.
    if (_started && tenant() != _loadedTenant) {
        // The old wallet goes first, then handOn clears what the owned objects took from it, and
        // only then is the view told. Otherwise the former business's figures would stay on screen
        // while the new ones load.
        _wallet.reset();
        _failed = false;
        handOn();
        emit changed();
        refresh();
    }
}

void BusinessWalletSectionState::refresh() {
    // Noted before the load starts, so sessionMoved compares with the business last asked for,
    // whether or not its answer has come.
    _loadedTenant = tenant();
    platform::startGuarded(this, _refresh());
}

void BusinessWalletSectionState::showWallet(BusinessWallet wallet) {
    _wallet = std::move(wallet);
    _failed = false;
    // The owned objects get the new figures before changed is emitted, so everything that redraws
    // sees the same wallet.
    handOn();
    emit changed();
}

QCoro::Task<void> BusinessWalletSectionState::_refresh() {
    // Numbers this request. If a second one starts while the first waits, _run is 2 when the first
    // returns with run 1, and its answer is dropped.
    const int run = ++_run;
    CloudSession* on = session();
    const QString tenantId = tenant();
    // The section can be destroyed while the request waits, so this pointer is checked before any
    // member is touched afterwards.
    const QPointer<BusinessWalletSectionState> self(this);
    std::optional<BusinessWallet> loaded;
    _loading = true;
    emit changed();
    // Without a session or a business nothing is asked, loaded stays empty, and the run ends as
    // failed.
    if (on && !tenantId.isEmpty()) {
        try {
            QCoro::Task<BusinessWallet> loading = wallet_api::wallet(on->api(), tenantId);
            loaded = co_await std::move(loading);
        } catch (...) {
            // The error stops here: it is logged, and the empty result leads to the failed state
            // below.
            qCInfo(lcWalletSection).noquote()
                << "The wallet could not be loaded:" << platform::failureMessage(std::current_exception());
        }
    }
    // The order matters: self is tested first because the other two tests read the section's
    // members. The last one drops an answer for a business that is no longer the current one.
    if (!self || run != _run || tenantId != tenant())
        co_return;
    _loading = false;
    if (loaded) {
        showWallet(std::move(*loaded));
        co_return;
    }
    // The wallet held so far isn't cleared, so its lists stay filled while status says "failed".
    _failed = true;
    emit changed();
}

void BusinessWalletSectionState::handOn() {
    // No wallet, or a wallet without this balance, counts as 0 texts, and the limits fall back to
    // empty controls. This is what resets the owned objects when the business changes.
    _topup->setTextsCount(_wallet && _wallet->balance(QStringLiteral("sms_texts"))
                              ? _wallet->balance(QStringLiteral("sms_texts"))->available
                              : 0);
    _limits->setControls(_wallet ? _wallet->controls : WalletControls{});
}

void BusinessWalletSectionState::updateViews() {
    const QString& words = wording();
    const QString language = walletDateLanguage(words);
    QVariantList tiles;
    QVariantList gifts;
    QVariantList usage;
    QVariantList limits;
    QVariantList alerts;
    // Without a wallet the fresh lists stay empty, so the replace calls at the end clear what was
    // shown.
    if (_wallet) {
        const BusinessWallet& wallet = *_wallet;
        for (const auto& [asset, balance] : wallet.balances) {
            // These two balances are listed even at zero. Any other appears only with at least 1
            // available or reserved, so a balance that is wholly on hold still shows.
            const bool always = asset == u"tokens" || asset == u"minute_seconds";
            if (!always && balance.available < 1 && balance.reserved < 1)
                continue;
            QStringList notes;
            if (balance.reserved > 0)
                notes << walletFilled(walletWord(words, "onHold"), "amount",
                                      walletAmountText(words, asset, balance.reserved));
            if (balance.nextExpiry)
                notes << walletFilled(walletWord(words, "nextExpiry"), "date",
                                      AccountDates::format(*balance.nextExpiry, language));
            tiles.append(QVariantMap{{"key", QStringLiteral("balance-") + asset},
                                     {"label", walletAssetLabel(words, asset)},
                                     {"value", walletAmountText(words, asset, balance.available)},
                                     {"notes", notes}});
        }
        for (size_t i = 0; i < wallet.gifts.size(); ++i)
            gifts.append(walletLine(QStringLiteral("gift-") + QString::number(i),
                                    walletGiftLine(words, wallet, wallet.gifts[i])));
        // Missing usage differs from zero usage: without the figures one line says so, while an
        // asset absent from figures that did arrive counts as 0.
        if (wallet.usedUnits) {
            for (const QString& asset : {QStringLiteral("tokens"), QStringLiteral("minute_seconds")}) {
                QString line = walletWord(words, "usedLine");
                line = walletFilled(line, "label", walletAssetLabel(words, asset));
                line = walletFilled(line, "amount",
                                    walletAmountText(words, asset, wallet.usedUnits->value(asset, 0)));
                usage.append(walletLine(QStringLiteral("used-") + asset, line));
            }
        } else {
            usage.append(
                walletLine(QStringLiteral("usage-unavailable"), walletWord(words, "usageUnavailable")));
        }
        const WalletControls& controls = wallet.controls;
        const auto limitLine = [&](const char* key, const QString& label, const QString& asset,
                                   qint64 committed, const std::optional<qint64>& limit) {
            // No limit set means no line. A limit of 0 is still a limit and gets one.
            if (!limit)
                return;
            QString line = walletWord(words, "limitLine");
            line = walletFilled(line, "label", label);
            line = walletFilled(line, "committed", walletAmountText(words, asset, committed));
            line = walletFilled(line, "limit", walletAmountText(words, asset, *limit));
            limits.append(walletLine(QString::fromLatin1(key), line));
        };
        limitLine("limit-tokens", walletAssetLabel(words, QStringLiteral("tokens")), QStringLiteral("tokens"),
                  controls.tokensCommitted, controls.tokenLimit);
        limitLine("limit-minutes", walletAssetLabel(words, QStringLiteral("minute_seconds")),
                  QStringLiteral("minute_seconds"), controls.minuteSecondsCommitted,
                  controls.minuteSecondLimit);
        // The asset here only decides how the pence amounts are worded; the label comes from the
        // top-ups word instead of the asset's own.
        limitLine("limit-topups", walletWord(words, "topUps"), QStringLiteral("sms_pence"),
                  controls.purchaseCommittedPence, controls.purchaseLimitPence);
        // At most the first six alerts, in the wallet's order; with four alerts all four are
        // shown.
        const int shown = std::min<int>(kShownAlerts, int(wallet.alerts.size()));
        for (int i = 0; i < shown; ++i) {
            const WalletAlert& alert = wallet.alerts[size_t(i)];
            // The alert sentences exist in English only.
            alerts.append(walletLine(QStringLiteral("alert-") + QString::number(i),
                                     AccountDates::format(alert.createdAt, language) + QStringLiteral(": ") +
                                         alert.message()));
        }
        _activity->show(wallet.activity, words);
    } else {
        _activity->show({}, words);
    }
    // Stores a list and emits its own signal only when the content differs, so an unchanged reload
    // leaves the view alone. These signals are separate from changed, which would start
    // updateViews again.
    const auto replace = [this](QVariantList& held, QVariantList fresh,
                                void (BusinessWalletSectionState::*told)()) {
        if (held == fresh)
            return;
        held = std::move(fresh);
        emit(this->*told)();
    };
    // Each list is stored just before its own signal, so while tilesChanged is handled the lists
    // below still hold their previous content.
    replace(_tiles, std::move(tiles), &BusinessWalletSectionState::tilesChanged);
    replace(_gifts, std::move(gifts), &BusinessWalletSectionState::giftsChanged);
    replace(_usageLines, std::move(usage), &BusinessWalletSectionState::usageLinesChanged);
    replace(_limitLines, std::move(limits), &BusinessWalletSectionState::limitLinesChanged);
    replace(_alerts, std::move(alerts), &BusinessWalletSectionState::alertsChanged);
}

} // namespace brenvik

#include "moc_business_wallet_section.cpp"
