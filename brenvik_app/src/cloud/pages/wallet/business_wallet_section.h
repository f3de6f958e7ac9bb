#pragma once

#include "brenvik_app/src/cloud/pages/wallet/wallet_limits_button.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_records.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_topup_section.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

// The wallet's activity as the list view reads it: each row's texts are made when the view asks for them,
// so ten thousand rows cost what is on screen, and a reload with the same rows changes nothing. Roles:
// "key" ("activity-" + index), "day", "text", "amount", "signed" (the amount reads left to right).
class WalletActivityModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Resets only when the rows or the wording differ from what it shows.
    void show(const std::vector<WalletActivity>& rows, const QString& wording);
    // How often the rows were replaced.
    int resets() const { return _resets; }

private:
    std::vector<WalletActivity> _rows{};
    QString _wording{};
    int _resets = 0;
};

// The business wallet on the billing page: loads GET "/wallet" when it first gets its session and again
// when the page's reload count changes or `refresh` is called. While a reload runs the last result stays;
// only the newest load is shown. Lists are told only when they change, so an unchanged reload rebuilds
// nothing on screen.
class BusinessWalletSectionState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessWalletSectionState)
    Q_PROPERTY(int reloadCount READ reloadCount WRITE setReloadCount NOTIFY changed)
    // The texts-only form.
    Q_PROPERTY(bool textsOnly READ textsOnly WRITE setTextsOnly NOTIFY changed)
    Q_PROPERTY(QString focusAsset READ focusAsset WRITE setFocusAsset NOTIFY changed)
    Q_PROPERTY(int minutePence READ minutePence WRITE setMinutePence NOTIFY changed)
    Q_PROPERTY(bool canBuy READ canBuy WRITE setCanBuy NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // "loading" before the first result, "failed" after a failed load, else "ready".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // "key" ("balance-" + asset), "label", "value", "notes" (texts).
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    // "key" ("gift-" + index), "text".
    Q_PROPERTY(QVariantList gifts READ gifts NOTIFY giftsChanged)
    // "key", "text": the usage lines, or the one line saying they are unavailable.
    Q_PROPERTY(QVariantList usageLines READ usageLines NOTIFY usageLinesChanged)
    // "key" ("limit-tokens", "limit-minutes", "limit-topups"), "text"; empty when no limit is set.
    Q_PROPERTY(QVariantList limitLines READ limitLines NOTIFY limitLinesChanged)
    // The first six alerts: "key" ("alert-" + index), "text".
    Q_PROPERTY(QVariantList alerts READ alerts NOTIFY alertsChanged)
    Q_PROPERTY(bool limitsButtonShown READ limitsButtonShown NOTIFY changed)
    Q_PROPERTY(int activityCount READ activityCount NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* activity READ activityModel CONSTANT)
    Q_PROPERTY(WalletTopupSectionState* topup READ topup CONSTANT)
    Q_PROPERTY(WalletLimitsButtonState* limits READ limits CONSTANT)

public:
    explicit BusinessWalletSectionState(QObject* parent = nullptr);

    int reloadCount() const { return _reloadCount; }
    void setReloadCount(int count);
    bool textsOnly() const { return _textsOnly; }
    void setTextsOnly(bool textsOnly);
    const QString& focusAsset() const { return _focusAsset; }
    void setFocusAsset(const QString& asset);
    int minutePence() const { return _minutePence; }
    void setMinutePence(int pence);
    bool canBuy() const { return _canBuy; }
    void setCanBuy(bool canBuy);

    QVariantMap words() const;
    QString status() const;
    const QVariantList& tiles() const { return _tiles; }
    const QVariantList& gifts() const { return _gifts; }
    const QVariantList& usageLines() const { return _usageLines; }
    const QVariantList& limitLines() const { return _limitLines; }
    const QVariantList& alerts() const { return _alerts; }
    bool limitsButtonShown() const;
    int activityCount() const { return _wallet ? int(_wallet->activity.size()) : 0; }
    WalletActivityModel* activityModel() const { return _activity; }
    WalletTopupSectionState* topup() const { return _topup; }
    WalletLimitsButtonState* limits() const { return _limits; }
    const std::optional<BusinessWallet>& wallet() const { return _wallet; }
    bool loading() const { return _loading; }
    // Shows a wallet as a load would (the benchmark's way in).
    void showWallet(BusinessWallet wallet);

    // Loads the wallet again.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> _refresh();

signals:
    void tilesChanged();
    void giftsChanged();
    void usageLinesChanged();
    void limitLinesChanged();
    void alertsChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString tenant() const;
    void updateViews();
    void handOn();

    WalletActivityModel* _activity = nullptr;
    WalletTopupSectionState* _topup = nullptr;
    WalletLimitsButtonState* _limits = nullptr;
    std::optional<BusinessWallet> _wallet{};
    QVariantList _tiles{};
    QVariantList _gifts{};
    QVariantList _usageLines{};
    QVariantList _limitLines{};
    QVariantList _alerts{};
    QString _focusAsset{};
    QString _loadedTenant{};
    int _reloadCount = 0;
    int _minutePence = 30;
    // Counts the loads: an answer a later load overtook is dropped.
    int _run = 0;
    bool _textsOnly = false;
    bool _canBuy = false;
    bool _failed = false;
    bool _loading = false;
    bool _started = false;
};

} // namespace brenvik
