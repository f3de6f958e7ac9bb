/*
 * Turns the JSON row of one phone line into the values its tile shows. lineTextOf, lineIdOf and
 * lineConfigOf read single columns and fall back to an empty string, 0 or an empty object when a
 * column is missing or has an unexpected type. linePill and lineTileView build on them and choose
 * by fixed provider and state strings. A SIP line's pill comes from the sign-in status the caller
 * passes in, the other pills from the row alone.
 */
#include "harlune_ui/ui/pages/lines/line_views.h"

#include "harlune_ui/ui/pages/lines/lines_words.h"

#include <QMap>

#include <cmath>

namespace harlune::ui {

namespace words = lines_words;

namespace {

// Only a JSON boolean true counts: a missing key, the number 1 and the text "true" give false. The
// type is checked before get<bool>(), which throws on other types.
bool isTrue(const Json& config, const char* key) {
    const auto found = config.find(key);
    return found != config.end() && found->is_boolean() && found->get<bool>();
}

// linePill also compares this result with "blue" to tell a verified Twilio account, so changing
// that tone here changes which words the pill gets.
QString toneWhenVerified(const Json& row) {
    return lineTextOf(row.is_object() ? row.value("status", Json()) : Json()) == QLatin1String("verified")
               ? QStringLiteral("blue")
               : QStringLiteral("neutral");
}

QString providerOf(const Json& row) {
    return row.is_object() ? lineTextOf(row.value("provider", Json())) : QString();
}

} // namespace

Json lineConfigOf(const Json& row) {
    if (!row.is_object())
        return Json::object();
    const auto found = row.find("config");
    if (found == row.end())
        return Json::object();
    // The column may arrive already decoded or as JSON text. The text {"inbound":true} gives that
    // object, while [1] parses but still ends as an empty object.
    if (found->is_object())
        return *found;
    if (!found->is_string())
        return Json::object();
    std::optional<Json> decoded = platform::parseJson(platform::toQString(found->get<std::string>()));
    if (!decoded || !decoded->is_object())
        return Json::object();
    return *decoded;
}

qint64 lineIdOf(const Json& row) {
    if (!row.is_object())
        return 0;
    const auto found = row.find("id");
    if (found == row.end())
        return 0;
    if (found->is_number_integer())
        return found->get<qint64>();
    if (found->is_number_float()) {
        const double value = found->get<double>();
        // Below 9e15 a double holds whole numbers exactly, as the limit is under 2^53, so the cast
        // loses nothing: 7.0 gives 7 and 7.5 gives 0.
        return std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9e15
                   ? static_cast<qint64>(value)
                   : 0;
    }
    if (found->is_string()) {
        bool ok = false;
        // Surrounding spaces are dropped, so " 12 " gives 12. For "12a", or a number too large for
        // qint64, ok is false and the id is 0.
        const qint64 value = platform::toQString(found->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? value : 0;
    }
    return 0;
}

QString lineTextOf(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    // Strings are returned before this point because dumping them would add quotes. The number 5
    // becomes "5"; null, arrays and objects become empty.
    if (value.is_number() || value.is_boolean())
        return platform::dumpJsonQ(value);
    return {};
}

std::optional<QString> lineProviderLabel(const QString& provider) {
    static const QMap<QString, QString> labels = {
        {QStringLiteral("twilio"), QStringLiteral("Twilio")},
        {QStringLiteral("sip"), QStringLiteral("My number, through my provider")},
        {QStringLiteral("fxo"), QStringLiteral("Landline (gateway box)")},
        {QStringLiteral("telnyx"), QStringLiteral("Telnyx")},
    };
    const auto found = labels.constFind(provider);
    if (found == labels.constEnd())
        return std::nullopt;
    return *found;
}

LinePillLook linePill(const Json& row, const std::optional<SipLineStatus>& status) {
    const QString provider = providerOf(row);
    if (provider == QLatin1String("sip")) {
        // A missing status counts as "stopped", which matches none of the tests below and so ends
        // as "Not connected".
        const QString state = status ? status->state() : QStringLiteral("stopped");
        if (state == QLatin1String("registered"))
            return {words::pillConnected, QStringLiteral("green")};
        if (state == QLatin1String("registering"))
            return {words::pillSigningIn, QStringLiteral("amber")};
        if (state == QLatin1String("failed"))
            return {words::pillSignInFailed, QStringLiteral("red")};
        if (state == QLatin1String("off"))
            return {words::pillOff, QStringLiteral("neutral")};
        return {words::pillNotConnected, QStringLiteral("neutral")};
    }
    if (provider == QLatin1String("twilio")) {
        if (toneWhenVerified(row) == QLatin1String("blue"))
            return {words::pillVerified, QStringLiteral("blue")};
        return {words::pillSaved, QStringLiteral("neutral")};
    }
    // Words and tone are chosen separately: a line with inbound on but no verified status reads
    // "Landline · answered here" in neutral.
    if (provider == QLatin1String("fxo"))
        return {isTrue(lineConfigOf(row), "inbound") ? words::pillLandlineHere : words::pillLandline,
                toneWhenVerified(row)};
    return {words::pillOther, toneWhenVerified(row)};
}

SipStatusLook sipStatusLine(const std::optional<SipLineStatus>& status) {
    const SipLineStatus shown = status.value_or(SipLineStatus());
    return {shown.label(), shown.state() == QLatin1String("failed")};
}

LineTileView lineTileView(const Json& row) {
    LineTileView view;
    const QString provider = providerOf(row);
    const Json config = lineConfigOf(row);
    const std::optional<QString> label = lineProviderLabel(provider);
    view.simIcon = provider == QLatin1String("sip");
    // "Twilio" gives "Tw"; a provider without a label gives "?".
    view.logoText = label ? label->left(2) : QStringLiteral("?");
    view.title = row.is_object() ? lineTextOf(row.value("label", Json())) : QString();
    view.numberLine = (row.is_object() ? lineTextOf(row.value("number", Json())) : QString()) +
                      QStringLiteral(" · ") + label.value_or(QString());
    const bool inbound = isTrue(config, "inbound");
    const bool answeredHere = provider == QLatin1String("twilio") || provider == QLatin1String("fxo");
    view.showSipStatus = view.simIcon;
    view.showInbound = answeredHere;
    // SIP lines have the answer controls at all times, Twilio and gateway lines only once inbound
    // is on. An "fxo" line with inbound off thus shows the inbound switch but neither the answer
    // controls nor the gateway steps.
    view.showAnswer = view.simIcon || (answeredHere && inbound);
    view.showGateway = provider == QLatin1String("fxo") && inbound;
    const auto landline = config.find("landline");
    // value() throws on anything but an object, so the type is checked first. A kind other than
    // "mobile" reads as landline.
    if (landline != config.end() && landline->is_object()) {
        const bool mobile = lineTextOf(landline->value("kind", Json())) == QLatin1String("mobile");
        view.landlineText = QStringLiteral("Your ") +
                            (mobile ? QStringLiteral("mobile") : QStringLiteral("landline")) +
                            QStringLiteral(" ") + lineTextOf(landline->value("number", Json())) +
                            QStringLiteral(" forwards its calls here");
    }
    return view;
}

} // namespace harlune::ui
