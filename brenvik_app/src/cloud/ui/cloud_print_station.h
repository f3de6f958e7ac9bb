#pragma once

#include "brenvik_app/src/prefs.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

class CloudApp;
class PrintApi;
class PrintStation;
class PrinterConnector;
class RemoteModel;

// The print calls of a business's engine over its remote model's link; for any other model every call
// fails as not connected, before anything is sent.
std::shared_ptr<PrintApi> remotePrintApi(harlune::ui::AppModel* model);

// Where this device journals what it printed for the engine at `engine`: beside the preferences, which
// hold the print identity the journal's jobs were taken under, one folder per engine (job ids are the
// engine's own).
QString printJournalFolder(const Prefs& prefs, const QUrl& engine);

// This device's print station for the business behind `model`: the print calls PrintApi::make gives for
// the model, the journal of that engine, a poll at every change of the market requests, and the default
// printer drivers, whose network printers are reached through `network` when given.
std::unique_ptr<PrintStation> makeCloudPrintStation(RemoteModel& model, Prefs prefs,
                                                    std::shared_ptr<PrinterConnector> network = {});

// Gives the cloud app state the product's print station: print calls over the remote link, and a station
// reaching network printers the way the session's device facilities say.
void installCloudPrinting(CloudApp& app);

} // namespace brenvik
