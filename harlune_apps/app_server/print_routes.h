#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "harlune_model/apps/app_spec.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

// The shop's receipt printers and print jobs: "_print" and the paths below it. The manager lists, sets up
// and tests printers; staff list them, print orders and preview tickets, with their section's rights. An
// order is named by its record id, or by the number of the day its customer knows.
class PrintRoutes {
public:
    // Stores a layout whose printer settings changed (the apps manager's save hook).
    using SaveSpec = std::function<QCoro::Task<void>(AppSpec spec)>;

    explicit PrintRoutes(SaveSpec saveSpec);

    // Takes exactly "_print" and the paths beginning "_print/"; a refused print answers 409 with its
    // sentence. False for any other path.
    QCoro::Task<bool> routes(ApiRequest call);

    // The same for a path it takes, letting a PrintError through.
    QCoro::Task<void> printRoutes(ApiRequest call);

    // The ticket page as the browser shows it: the ticket's HTML with a policy that lets it load and run
    // nothing but its own styles.
    static QString previewPage(const QString& ticketHtml);

private:
    QCoro::Task<void> saveSettings(ApiRequest call);

    SaveSpec _saveSpec;
};

} // namespace harlune
