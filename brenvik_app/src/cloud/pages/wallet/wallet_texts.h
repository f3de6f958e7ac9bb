#pragma once

#include "brenvik_app/src/cloud/pages/wallet/wallet_records.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace brenvik {

// The wallet's texts in a view wording ("en", "fa", "faDigits"). Money in the Persian wordings stands in a
// left-to-right isolate with Persian digits; counts take Persian digits in "faDigits".

// "AI credit", "Call minutes", ...; any other asset key as it is.
QString walletAssetLabel(const QString& wording, const QString& asset);
// An amount of the asset in its unit: "under 1p" for AI credit below half a penny (no sign), pounds for the
// money assets, "59 min" / "1 hour" for call time, "1 text" / "n texts", "1 day" / "n days", a gift fee
// override as its count, any other asset as the number.
QString walletAmountText(const QString& wording, const QString& asset, qint64 units);
// AI credit of `units` millionths of a pound is not 0 but below half a penny.
bool isUnderOnePenny(qint64 units);

// "Brenvik gift · AI credit (plan) (feature) (2.5% commission): £1.00 remaining".
QString walletGiftLine(const QString& wording, const BusinessWallet& wallet, const WalletGift& gift);
// "AI credit used", "Bought Call minutes", ...
QString walletActivityText(const QString& wording, const WalletActivity& row);
// The activity row's amount: "−" or "+" and the amount of |units|, or "under 1p" without a sign.
QString walletActivityAmount(const QString& wording, const WalletActivity& row);

// The whole number with a comma before every group of three digits ("100,000").
QString thousandsText(qint64 value);

// One buy button of the top-up group.
struct WalletOffer {
    // "tokens-5", "minutes-50", "texts-1000".
    QString key{};
    QString asset{};
    // Pounds of AI credit, minutes or texts.
    qint64 quantity = 0;
    QString title{};
    // Empty for AI credit.
    QString subtitle{};
};
// The offers of an asset ("tokens", "minute_seconds", "sms_texts"), in the order shown.
std::vector<WalletOffer> walletOffers(const QString& wording, const QString& asset, qint64 minutePence);
// A text pack's price: "£", whole pounds with thousands commas, "." and two digits of pence.
QString textPackPriceText(const QString& wording, qint64 pence);
// The price of one text in pence: one decimal unless whole ("9p", "5.5p").
QString pencePerTextText(const QString& wording, qint64 pence, qint64 texts);

// "1 text left. …" / "n texts left. …".
QString walletTextsLeft(const QString& wording, qint64 count);
// "Continue on the website, already signed in." and, unless top-ups take real payments, "Test payments
// only.".
QString walletCheckoutNote(const QString& wording, bool topupsLive);

// Columns of a wallet grid of `cells` cells at `width`: as many 220-wide columns as fit, 1 .. cells, then
// fewer until they divide the cells.
int walletGridColumns(double width, int cells);

// The wallet section's fixed texts by name, in the wording.
QVariantMap walletWords(const QString& wording);
QString walletWord(const QString& wording, const char* name);

} // namespace brenvik
