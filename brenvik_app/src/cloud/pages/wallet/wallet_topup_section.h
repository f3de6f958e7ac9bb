#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// The wallet's "Top up" group: buy buttons for AI credit, call minutes and text packs, each opening a
// checkout of the service's website in the browser, already signed in. One purchase at a time; a failure
// shows its line until the next attempt.
class WalletTopupSectionState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(WalletTopupSectionState)
    QML_UNCREATABLE("made by the wallet section")
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(bool textsOnly READ textsOnly NOTIFY changed)
    Q_PROPERTY(bool canBuy READ canBuy NOTIFY changed)
    Q_PROPERTY(QString focusAsset READ focusAsset NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString textsLeft READ textsLeft NOTIFY changed)
    Q_PROPERTY(QString checkoutNote READ checkoutNote NOTIFY changed)
    // The groups in the order shown: "key" ("topup-tokens", ...), "asset", "label" and "offers" (each
    // "key", "asset", "quantity", "title", "subtitle"). Told only when they change.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    // The group already scrolled itself into view.
    Q_PROPERTY(bool scrolled READ scrolled NOTIFY changed)

public:
    explicit WalletTopupSectionState(QObject* parent = nullptr);

    bool textsOnly() const { return _textsOnly; }
    void setTextsOnly(bool textsOnly);
    bool canBuy() const { return _canBuy; }
    void setCanBuy(bool canBuy);
    const QString& focusAsset() const { return _focusAsset; }
    void setFocusAsset(const QString& asset);
    qint64 minutePence() const { return _minutePence; }
    void setMinutePence(qint64 pence);
    // The "sms_texts" balance's available texts.
    void setTextsCount(qint64 count);
    // What opens the checkout link (openInBrowser unless set) and what runs after it opened.
    void setOpenLink(std::function<bool(const QUrl&)> open) { _openLink = std::move(open); }
    void setOnPurchased(std::function<void()> purchased) { _onPurchased = std::move(purchased); }

    QVariantMap words() const;
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    QString textsLeft() const;
    QString checkoutNote() const;
    QVariantList groups() const { return _groups; }

    // "tokens" (pounds), "minute_seconds" (minutes) or "sms_texts" (texts).
    Q_INVOKABLE void buy(const QString& asset, qint64 quantity);
    // With a focus asset, once: scrolls the nearest flickable above `item` so the item's top is at the top,
    // over 300 ms.
    Q_INVOKABLE void scrollIntoViewOnce(QQuickItem* item);
    // The columns of a grid of `cells` buttons at `width` (walletGridColumns).
    Q_INVOKABLE int gridColumns(double width, int cells) const;
    bool scrolled() const { return _scrolled; }

    QCoro::Task<void> _buy(QString asset, qint64 quantity);

signals:
    void groupsChanged();

private:
    void updateGroups();

    std::function<bool(const QUrl&)> _openLink{};
    std::function<void()> _onPurchased{};
    QVariantList _groups{};
    QString _focusAsset{};
    std::optional<QString> _error{};
    qint64 _minutePence = 30;
    qint64 _textsCount = 0;
    bool _textsOnly = false;
    bool _canBuy = false;
    bool _busy = false;
    bool _scrolled = false;
};

} // namespace brenvik
