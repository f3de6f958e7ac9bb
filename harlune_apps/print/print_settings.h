#pragma once

#include "harlune_apps/print/print_error.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <optional>

namespace harlune {

// A manager's change of an app's printer settings, the same whether it comes from the engine's own
// settings page or from the cloud's printers page: "printers", the whole new list of printer entries,
// and "print_orders", whether accepted orders print by themselves. Both are kept in the site settings in
// the form the print queue reads.
class PrintSettings {
public:
    // The site settings after the change. Only a "printers" array and a "print_orders" flag change
    // anything; a missing key, or one of another form, leaves its setting as it is. Every printer is read
    // before anything changes: when one does not read as a valid printer there is no result at all.
    static std::optional<SiteSettings> changed(SiteSettings site, const Json& change);

    // The refusal of a change with a printer that does not read.
    static PrintError printerNotRight();
};

} // namespace harlune
