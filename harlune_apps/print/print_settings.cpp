/*
 * Applies a change sent as JSON to its own copy of the site settings and hands that copy back.
 * Printer entries are decoded and then encoded again, so the stored text is the encoder's form and
 * not the text that came in.
 */
#include "harlune_apps/print/print_settings.h"

#include "harlune_model/print/printer_setup.h"
#include "platform/json/json_fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace harlune {

namespace {

// Removed, then set again when there is a value: the engine stores no empty printer list and no "yes".
void putSetting(SiteSettings& site, std::string_view key, std::optional<std::string> value) {
    // Every entry with the key goes, so a key can't end up stored twice; a new value joins at the
    // end of the list.
    std::erase_if(site, [key](const auto& entry) { return entry.first == key; });
    if (value)
        site.emplace_back(std::string(key), std::move(*value));
}

} // namespace

std::optional<SiteSettings> PrintSettings::changed(SiteSettings site, const Json& change) {
    const Json& printers = platform::fields::member(change, "printers");
    if (printers.is_array()) {
        std::vector<PrinterSetup> read;
        for (const Json& entry : printers) {
            std::optional<PrinterSetup> printer = PrinterSetup::fromJson(entry);
            if (!printer)
                return std::nullopt;
            read.push_back(std::move(*printer));
        }
        std::optional<std::string> text;
        // When the encoder gives no text, putSetting gets no value and just removes the key.
        if (const std::optional<QString> encoded = PrinterSetup::encodeList(read))
            text = platform::toStdString(*encoded);
        putSetting(site, "printers", std::move(text));
    }
    const Json& printOrders = platform::fields::member(change, "print_orders");
    if (printOrders.is_boolean()) {
        std::optional<std::string> value;
        // Turning printing on stores nothing, as a missing "print_orders" already means on.
        if (!printOrders.get<bool>())
            value = "no";
        putSetting(site, "print_orders", std::move(value));
    }
    return site;
}

PrintError PrintSettings::printerNotRight() {
    return PrintError(QStringLiteral("A printer isn’t right: check its name and address (a printer in the "
                                     "shop, like 192.168.1.50)."));
}

} // namespace harlune
