#pragma once

#include "brenvik_app/src/cloud/printing/desk_print_api.h"
#include "harlune_apps/print/takeaway_print_site.h"

namespace brenvik::testing {

// The takeaway's engine of the printing tests, with the serving side of its print calls.
class PrintEngineSite : public harlune::TakeawayPrintSite {
public:
    using harlune::TakeawayPrintSite::TakeawayPrintSite;

    PrintDeskService service(const QString& by = QStringLiteral("Sam")) {
        return PrintDeskService{
            &desk(), [this](qint64 id) { return appData(id); }, app, by,
            [this](qint64 id, harlune::AppSpec spec) { return saveSpec(id, std::move(spec)); }};
    }
};

} // namespace brenvik::testing
