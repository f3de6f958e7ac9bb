#include "brenvik_app/src/cloud/pages/wallet/wallet_limits.h"

#include "brenvik_app/src/cloud/pages/money_texts.h"
#include "brenvik_app/src/cloud/pages/wallet/wallet_texts.h"

#include <QRegularExpression>

#include <cmath>

namespace brenvik {

namespace wallet_limits {

namespace {

// Most decimals of a typed number that are weighed; the rest cannot move a whole second or penny.
constexpr int kWalletMostDecimals = 20;
// Most digits before the point of a value in range.
constexpr int kWalletMostWholeDigits = 10;

__extension__ typedef __int128 WalletWide;

WalletWide walletTenTo(int power) {
    WalletWide value = 1;
    for (int i = 0; i < power; ++i)
        value *= 10;
    return value;
}

// A non-negative decimal value: mantissa / 10^scale, with 0 <= scale <= kWalletMostDecimals.
struct WalletDecimal {
    WalletWide mantissa = 0;
    int scale = 0;
    bool exponent = false;
};

// The decimal the normalised text writes, or none when it is not a non-negative number in range (at most
// kWalletMostWholeDigits digits before the point).
std::optional<WalletDecimal> walletDecimalOf(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^\\+?([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(1);
    const QString fraction = match.captured(2);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    QString digits = whole + fraction;
    // value = digits × 10^(exponent − |fraction|)
    qint64 exponent = 0;
    const QString written = match.captured(3);
    WalletDecimal value;
    value.exponent = !written.isEmpty();
    if (value.exponent) {
        QString size = written;
        const bool negative = size.startsWith(u'-');
        if (negative || size.startsWith(u'+'))
            size.remove(0, 1);
        while (size.size() > 1 && size.startsWith(u'0'))
            size.remove(0, 1);
        // Beyond six digits the value is far out of range either way (unless it is zero).
        exponent = size.size() > 6 ? 10'000'000 : size.toLongLong();
        if (negative)
            exponent = -exponent;
    }
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return value;
    qint64 scale = qint64(fraction.size()) - exponent;
    while (digits.endsWith(u'0') && digits.size() > 1) {
        digits.chop(1);
        --scale;
    }
    if (qint64(digits.size()) - scale > kWalletMostWholeDigits)
        return std::nullopt;
    if (scale > kWalletMostDecimals) {
        // Only the first decimals are weighed; a value that small has no whole part to lose.
        const qint64 drop = scale - kWalletMostDecimals;
        if (drop >= digits.size())
            return value;
        digits.chop(qsizetype(drop));
        scale = kWalletMostDecimals;
    }
    WalletWide mantissa = 0;
    for (const QChar c : digits)
        mantissa = mantissa * 10 + (c.unicode() - u'0');
    if (scale < 0) {
        mantissa *= walletTenTo(int(-scale));
        scale = 0;
    }
    value.mantissa = mantissa;
    value.scale = int(scale);
    // Trailing zeros were removed above, so the scale is the count of decimals of the shortest form.
    while (value.scale > 0 && value.mantissa % 10 == 0) {
        value.mantissa /= 10;
        --value.scale;
    }
    return value;
}

WalletWide walletRoundedQuotient(WalletWide value, WalletWide divisor) {
    const WalletWide whole = value / divisor;
    return (value % divisor) * 2 >= divisor ? whole + 1 : whole;
}

QString walletTwoDecimals(qint64 hundredths) {
    const qint64 size = hundredths < 0 ? -hundredths : hundredths;
    const QString text =
        QString::number(size / 100) + u'.' + QStringLiteral("%1").arg(size % 100, 2, 10, QLatin1Char('0'));
    return hundredths < 0 ? u'-' + text : text;
}

} // namespace

QString normalisedNumber(const QString& typed) {
    QString out;
    out.reserve(typed.size());
    for (const QChar c : typed) {
        const char16_t unit = c.unicode();
        if (unit >= u'\u06F0' && unit <= u'\u06F9')
            out += QChar(u'0' + (unit - u'\u06F0'));
        else if (unit >= u'\u0660' && unit <= u'\u0669')
            out += QChar(u'0' + (unit - u'\u0660'));
        // The Arabic decimal separator, which Persian keyboards type too.
        else if (unit == u'\u066B')
            out += u'.';
        // The Arabic thousands separator, the Arabic comma and the Latin one.
        else if (unit == u'\u066C' || unit == u'\u060C' || unit == u',')
            continue;
        else if (unit == u'£')
            continue;
        // Spaces and the marks a right-to-left keyboard leaves around numbers.
        else if (c.isSpace() || unit == u'\u200E' || unit == u'\u200F' || unit == u'\u200C' ||
                 (unit >= u'\u2066' && unit <= u'\u2069') || unit == u'\u202A' || unit == u'\u202C')
            continue;
        // A minus sign as typed on other keyboards reads as the ASCII one (and so is refused below).
        else if (unit == u'\u2212')
            out += u'-';
        else
            out += c;
    }
    return out;
}

PoundsReading readPounds(const QString& typed) {
    const QString text = normalisedNumber(typed);
    if (text.isEmpty())
        return {};
    const std::optional<WalletDecimal> value = walletDecimalOf(text);
    if (!value || value->scale > 2)
        return {Reading::refused, 0};
    const WalletWide pence = value->mantissa * walletTenTo(2 - value->scale);
    if (pence > WalletWide(kMostPounds) * 100)
        return {Reading::refused, 0};
    return {Reading::number, qint64(pence)};
}

MinutesReading readMinutes(const QString& typed) {
    const QString text = normalisedNumber(typed);
    if (text.isEmpty())
        return {};
    const std::optional<WalletDecimal> value = walletDecimalOf(text);
    if (!value || (value->exponent && value->scale > 2))
        return {Reading::refused, 0};
    const WalletWide seconds = walletRoundedQuotient(value->mantissa * 60, walletTenTo(value->scale));
    if (seconds > WalletWide(kMostMinutes) * 60)
        return {Reading::refused, 0};
    return {Reading::number, qint64(seconds)};
}

QString purchaseBoxText(const std::optional<qint64>& pence) {
    return pence ? walletTwoDecimals(*pence) : QString();
}

QString tokenBoxText(const std::optional<qint64>& tokens) {
    return tokens ? walletTwoDecimals(roundedDivision(*tokens, 10'000)) : QString();
}

QString minuteBoxText(const std::optional<qint64>& seconds) {
    if (!seconds)
        return {};
    if (*seconds % 60 == 0)
        return QString::number(*seconds / 60) + QStringLiteral(".0");
    // The shortest text that reads back as the same number, as the box's reader takes it.
    const double minutes = double(*seconds) / 60;
    QString text = QString::number(minutes, 'g', 17);
    for (int digits = 1; digits <= 17; ++digits) {
        const QString shorter = QString::number(minutes, 'g', digits);
        if (shorter.toDouble() == minutes) {
            text = shorter;
            break;
        }
    }
    if (text.contains(u'e'))
        text = QString::number(minutes, 'f', 10);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

Json controlsBody(const WalletLimitValues& limits) {
    const auto value = [](const std::optional<qint64>& limit) {
        return limit ? Json(*limit) : Json(nullptr);
    };
    Json body = Json::object();
    body["purchaseLimitPence"] = value(limits.purchaseLimitPence);
    body["tokenLimit"] = value(limits.tokenLimit);
    body["minuteSecondLimit"] = value(limits.minuteSecondLimit);
    return body;
}

} // namespace wallet_limits

WalletLimitsDialogState::WalletLimitsDialogState(const WalletControls& controls, QString wording,
                                                 QObject* parent)
    : QObject(parent)
    , _wording(std::move(wording))
    , _purchaseText(wallet_limits::purchaseBoxText(controls.purchaseLimitPence))
    , _tokenText(wallet_limits::tokenBoxText(controls.tokenLimit))
    , _minuteText(wallet_limits::minuteBoxText(controls.minuteSecondLimit)) {}

QVariantMap WalletLimitsDialogState::words() const {
    return walletWords(_wording);
}

void WalletLimitsDialogState::setPurchaseText(const QString& text) {
    if (text == _purchaseText)
        return;
    _purchaseText = text;
    emit changed();
}

void WalletLimitsDialogState::setTokenText(const QString& text) {
    if (text == _tokenText)
        return;
    _tokenText = text;
    emit changed();
}

void WalletLimitsDialogState::setMinuteText(const QString& text) {
    if (text == _minuteText)
        return;
    _minuteText = text;
    emit changed();
}

bool WalletLimitsDialogState::check() {
    using wallet_limits::Reading;
    const QString pounds = walletWord(_wording, "poundsError");
    _purchaseError =
        wallet_limits::readPounds(_purchaseText).reading == Reading::refused ? pounds : QString();
    _tokenError = wallet_limits::readPounds(_tokenText).reading == Reading::refused ? pounds : QString();
    _minuteError = wallet_limits::readMinutes(_minuteText).reading == Reading::refused
                       ? walletWord(_wording, "minutesError")
                       : QString();
    emit changed();
    return _purchaseError.isEmpty() && _tokenError.isEmpty() && _minuteError.isEmpty();
}

WalletLimitValues WalletLimitsDialogState::values() const {
    using wallet_limits::Reading;
    WalletLimitValues values;
    const wallet_limits::PoundsReading purchase = wallet_limits::readPounds(_purchaseText);
    if (purchase.reading == Reading::number)
        values.purchaseLimitPence = purchase.pence;
    const wallet_limits::PoundsReading tokens = wallet_limits::readPounds(_tokenText);
    if (tokens.reading == Reading::number)
        values.tokenLimit = tokens.pence * 1'000'000 / 100;
    const wallet_limits::MinutesReading minutes = wallet_limits::readMinutes(_minuteText);
    if (minutes.reading == Reading::number)
        values.minuteSecondLimit = minutes.seconds;
    return values;
}

} // namespace brenvik

#include "moc_wallet_limits.cpp"
