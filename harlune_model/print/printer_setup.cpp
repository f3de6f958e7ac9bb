/*
 * Turns the JSON of the "printers" setting into checked entries and back. cleanList parses the
 * text, passes each array element through fromJson, and hands the survivors to encodeList, which
 * drops repeated ids, stops at maxPrinters and writes each one with toJson. fromJson refuses an
 * entry when a required field fails its rule, while a poor optional field mostly falls back to a
 * default. The anchored patterns at the top decide the shape of ids and addresses; port and
 * address range are tested afterwards on the split parts. No state is kept between calls apart
 * from the patterns, each built on first use.
 */
#include "harlune_model/print/printer_setup.h"

#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

// Anchored with \A and \z: under PCRE2 a "$" would also match before a final newline.
const QRegularExpression& printerIdPattern() {
    static const QRegularExpression pattern(QStringLiteral("\\A[a-z0-9]{2,12}\\z"));
    return pattern;
}

const QRegularExpression& classicBluetoothPattern() {
    static const QRegularExpression pattern(QStringLiteral("\\A(?:[0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}\\z"));
    return pattern;
}

const QRegularExpression& bleIdentifierPattern() {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9:\\-+/=]{6,64}\\z"));
    return pattern;
}

const QRegularExpression& hostPortPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("\\A([A-Za-z0-9.\\-]{1,63})(?::([0-9]{1,5}))?\\z"));
    return pattern;
}

// The label holds no dot, so "a.b.local" fails, while "Till.LOCAL" passes because case is ignored.
// In addressFits the host has already been held to 63 characters including ".local", which leaves
// at most 57 for the label.
const QRegularExpression& localNamePattern() {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9-]{1,63}\\.local\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& trailingMmPattern() {
    static const QRegularExpression pattern(QStringLiteral("\\s*mm\\z"));
    return pattern;
}

bool printerPortAllowed(int port) {
    return port == 515 || (port >= 9100 && port <= 9109);
}

// Four dot-separated integers 0..255 in 10/8, 172.16/12, 192.168/16 or the link-local 169.254/16.
bool privateIpv4(const QString& host) {
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    int octets[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<qint64> octet = platform::fields::parseInteger(parts.at(i));
        if (!octet || *octet < 0 || *octet > 255)
            return false;
        octets[i] = int(*octet);
    }
    return octets[0] == 10 || (octets[0] == 172 && octets[1] >= 16 && octets[1] <= 31) ||
           (octets[0] == 192 && octets[1] == 168) || (octets[0] == 169 && octets[1] == 254);
}

// Turns an empty text into an absent value, so that toJson leaves the key out instead of writing
// an empty string.
std::optional<QString> presentText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<PrinterHostPort> PrinterSetup::splitHostPort(const QString& address) {
    const QRegularExpressionMatch match = hostPortPattern().match(platform::fields::trimmed(address));
    if (!match.hasMatch())
        return std::nullopt;
    PrinterHostPort out{.host = match.captured(1)};
    if (match.hasCaptured(2)) {
        // At most five digits, so this always parses.
        const int port = match.captured(2).toInt();
        // Five digits reach 99999, so the pattern alone does not keep the port in range.
        if (port < 1 || port > 65535)
            return std::nullopt;
        out.port = port;
    }
    return out;
}

bool PrinterSetup::idFits(const QString& id) {
    return printerIdPattern().match(id).hasMatch();
}

bool PrinterSetup::addressFits(PrinterLink link, const QString& address) {
    const QString text = platform::fields::trimmed(address);
    switch (link) {
    case PrinterLink::bluetooth:
        return classicBluetoothPattern().match(text).hasMatch();
    case PrinterLink::ble:
        return bleIdentifierPattern().match(text).hasMatch();
    case PrinterLink::network:
        break;
    }
    // A bare host arrives here with port 9100 and so passes the port test. "till.local:80" splits
    // well but is refused for its port.
    const std::optional<PrinterHostPort> split = splitHostPort(text);
    if (!split || !printerPortAllowed(split->port))
        return false;
    return localNamePattern().match(split->host).hasMatch() || privateIpv4(split->host);
}

// Unwanted characters go first and the cut comes last, so dropped characters and outer spaces do
// not use up the limit. With limit 3, " <abcd>" becomes "abcd" and then "abc". A negative limit is
// raised to 0 because QString::left would return the whole text for it.
QString PrinterSetup::cleanText(const Json& value, int limit) {
    const QString text = platform::fields::textForm(value);
    QString kept;
    kept.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        // A dropped character leaves no space behind: "a", tab, "b" becomes "ab".
        if (unit <= 0x1F || unit == u'<' || unit == u'>' || unit == u'"')
            continue;
        kept.append(ch);
    }
    // Trimmed again after the cut: a cut ending in a space would not read back as the same entry.
    return platform::fields::trimmed(platform::fields::trimmed(kept).left(std::max(limit, 0)));
}

// An out-of-range width is refused here, not clamped as in Paper::of. "58 mm" loses its suffix and
// gives 58; 130 gives nothing, which fromJson then turns into 80.
std::optional<int> PrinterSetup::paperMm(const Json& value) {
    std::optional<qint64> mm;
    if (value.is_number()) {
        mm = platform::fields::truncatedInteger(value);
    } else {
        QString text = platform::fields::textForm(value);
        text.remove(trailingMmPattern());
        mm = platform::fields::parseInteger(platform::fields::trimmed(text));
    }
    // The range is tested on the 64-bit value, before the narrowing to int could change it.
    if (!mm || *mm < 40 || *mm > 120)
        return std::nullopt;
    return int(*mm);
}

std::optional<PrinterSetup> PrinterSetup::fromJson(const Json& value) {
    using platform::fields::member;
    if (!value.is_object())
        return std::nullopt;
    PrinterSetup out;
    // The link is read first because both the address rule and the need for a device depend on it.
    const std::optional<PrinterLink> link = printerLinkNamed(platform::stringOf(member(value, "link")));
    if (!link)
        return std::nullopt;
    out.link = *link;

    out.id = platform::fields::textForm(member(value, "id"));
    if (!idFits(out.id))
        return std::nullopt;

    // Tested for emptiness after cleaning, so a name such as "<>" counts as missing.
    out.name = cleanText(member(value, "name"), 40);
    if (out.name.isEmpty())
        return std::nullopt;

    out.address = platform::fields::trimmed(platform::fields::textForm(member(value, "address")));
    if (!addressFits(out.link, out.address))
        return std::nullopt;

    // A network printer may also carry a device; it is kept but not required.
    const QString device = cleanText(member(value, "device"), 64);
    if (out.link != PrinterLink::network && device.isEmpty())
        return std::nullopt;
    out.device = presentText(device);
    out.deviceName = presentText(cleanText(member(value, "device_name"), 40));
    out.model = presentText(cleanText(member(value, "model"), 40));

    out.paper = paperMm(member(value, "paper")).value_or(80);
    // Only a JSON false turns automatic printing off; a missing key or the text "false" leaves it
    // on.
    out.autoPrint = member(value, "auto") != Json(false);

    // A copies value of the wrong type spoils only this entry, never the whole list it sits in.
    const Json& copies = member(value, "copies");
    if (!copies.is_null()) {
        if (!copies.is_number())
            return std::nullopt;
        // Numbers outside the range are pulled in, so 0 becomes 1 and 7 becomes 3. Clamping before
        // the cast keeps a huge number from wrapping.
        out.copies = int(std::clamp<qint64>(platform::fields::truncatedInteger(copies), 1, 3));
    }

    out.style = ticketStyleNamed(platform::stringOf(member(value, "style"))).value_or(TicketStyle::full);
    return out;
}

// The defaults left out here must match those fromJson fills in, or an entry would change when
// read back. The paper width is written even when it is 80.
Json PrinterSetup::toJson() const {
    Json out = Json::object();
    out["id"] = platform::toStdString(id);
    out["name"] = platform::toStdString(name);
    out["link"] = platform::toStdString(printerLinkName(link));
    out["address"] = platform::toStdString(address);
    out["paper"] = paper;
    if (!autoPrint)
        out["auto"] = false;
    if (copies != 1)
        out["copies"] = copies;
    if (style != TicketStyle::full)
        out["style"] = platform::toStdString(ticketStyleName(style));
    if (device)
        out["device"] = platform::toStdString(*device);
    if (deviceName)
        out["device_name"] = platform::toStdString(*deviceName);
    if (model)
        out["model"] = platform::toStdString(*model);
    return out;
}

Paper PrinterSetup::paperSize() const {
    return Paper::of(paper);
}

std::optional<QString> PrinterSetup::encodeList(const std::vector<PrinterSetup>& printers) {
    Json list = Json::array();
    QStringList ids;
    for (const PrinterSetup& printer : printers) {
        // Counts the entries kept, not those looked at, so skipped duplicates take no place. The
        // first entry of an id wins and the order stays.
        if (ids.size() == maxPrinters)
            break;
        if (ids.contains(printer.id))
            continue;
        ids << printer.id;
        list.push_back(printer.toJson());
    }
    if (list.empty())
        return std::nullopt;
    return platform::dumpJsonQ(list);
}

// A bad entry is dropped alone. Since that happens before the limit applies, eight distinct
// entries with two bad ones still give six printers.
std::optional<QString> PrinterSetup::cleanList(const QString& text) {
    const std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    std::vector<PrinterSetup> printers;
    for (const Json& entry : *parsed)
        if (std::optional<PrinterSetup> printer = fromJson(entry))
            printers.push_back(std::move(*printer));
    return encodeList(printers);
}

} // namespace harlune
