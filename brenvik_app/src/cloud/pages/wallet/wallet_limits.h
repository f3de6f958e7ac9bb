#pragma once

#include "brenvik_app/src/cloud/pages/wallet/wallet_records.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The three monthly limits as the PUT of "/wallet/controls" sends them: whole numbers, none for no limit.
struct WalletLimitValues {
    std::optional<qint64> purchaseLimitPence{};
    std::optional<qint64> tokenLimit{};
    std::optional<qint64> minuteSecondLimit{};

    bool operator==(const WalletLimitValues&) const = default;
};

namespace wallet_limits {

// The most a box takes: a billion pounds, a billion minutes.
inline constexpr qint64 kMostPounds = 1'000'000'000;
inline constexpr qint64 kMostMinutes = 1'000'000'000;

// What a box reads as typed: Persian and Arabic digits and separators as Latin ones, the pound sign, commas,
// spaces and direction marks left out. Empty when nothing but those was typed.
QString normalisedNumber(const QString& typed);

// What a box holds once read.
enum class Reading {
    empty,
    // A number that passes the box's check.
    number,
    // Anything else: the box shows its message.
    refused,
};
struct PoundsReading {
    Reading reading = Reading::empty;
    qint64 pence = 0;
};
struct MinutesReading {
    Reading reading = Reading::empty;
    qint64 seconds = 0;
};

// Pounds with at most two decimals in their shortest form, 0 .. kMostPounds, read from the decimal text
// (never through a binary fraction): "0.29" is 29 pence, "£1,250" 125,000, "12.340" 1,234. An exponent
// form ("1e3") is read as the value it writes; a negative, three-decimal or non-number text is refused.
PoundsReading readPounds(const QString& typed);
// Minutes, decimals allowed, 0 .. kMostMinutes, as whole seconds rounded half up ("1.5" is 90); an exponent
// form only when it writes at most two decimals. Negative and non-number texts are refused.
MinutesReading readMinutes(const QString& typed);

// The boxes as the dialog opens: pence as pounds with two decimals ("12.50"), AI credit as pounds with two
// decimals, seconds as minutes in the shortest decimal form that always has a decimal part ("120.0",
// "1.5"); empty for no limit.
QString purchaseBoxText(const std::optional<qint64>& pence);
QString tokenBoxText(const std::optional<qint64>& tokens);
QString minuteBoxText(const std::optional<qint64>& seconds);

// The body of the PUT: all three keys, null for no limit.
Json controlsBody(const WalletLimitValues& limits);

} // namespace wallet_limits

// The limits dialog's three boxes and their messages; the checks run on Save only.
class WalletLimitsDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WalletLimitsDialogState)
    QML_UNCREATABLE("made by the limits button")
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QString purchaseText READ purchaseText WRITE setPurchaseText NOTIFY changed)
    Q_PROPERTY(QString tokenText READ tokenText WRITE setTokenText NOTIFY changed)
    Q_PROPERTY(QString minuteText READ minuteText WRITE setMinuteText NOTIFY changed)
    Q_PROPERTY(QString purchaseError READ purchaseError NOTIFY changed)
    Q_PROPERTY(QString tokenError READ tokenError NOTIFY changed)
    Q_PROPERTY(QString minuteError READ minuteError NOTIFY changed)

public:
    WalletLimitsDialogState(const WalletControls& controls, QString wording, QObject* parent = nullptr);

    QVariantMap words() const;
    const QString& purchaseText() const { return _purchaseText; }
    const QString& tokenText() const { return _tokenText; }
    const QString& minuteText() const { return _minuteText; }
    void setPurchaseText(const QString& text);
    void setTokenText(const QString& text);
    void setMinuteText(const QString& text);
    const QString& purchaseError() const { return _purchaseError; }
    const QString& tokenError() const { return _tokenError; }
    const QString& minuteError() const { return _minuteError; }

    // Runs the checks; true when all three boxes pass, each failing box showing its message.
    Q_INVOKABLE bool check();
    // The values of the boxes; meaningful once check() passed.
    WalletLimitValues values() const;

signals:
    void changed();

private:
    QString _wording;
    QString _purchaseText{};
    QString _tokenText{};
    QString _minuteText{};
    QString _purchaseError{};
    QString _tokenError{};
    QString _minuteError{};
};

} // namespace brenvik
