/*
 * Puts together the print station of one business engine. installCloudPrinting sets both entry
 * points: PrintApi::make, which turns a model into print calls, and the app's station factory,
 * which ends in makeCloudPrintStation and so uses that same make. A print call then runs from
 * RpcPrintApi through ModelCalls to the remote model's link.
 */
#include "brenvik_app/src/cloud/ui/cloud_print_station.h"

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/printing/ble_driver.h"
#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/rpc_print_api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/rpc/remote_calls.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace brenvik {
namespace {

// The model's link as the print calls use it; once the model is gone the calls fail as not connected.
class ModelCalls final : public RemoteCalls {
public:
    explicit ModelCalls(RemoteModel& model)
        : _model(&model) {}

    QCoro::Task<Json> call(QString method, Json args, Json named) override {
        // The check comes before the call is handed on, so nothing is sent for a model that is
        // gone. The exception is kept in the returned task and reaches the caller when it awaits.
        QPointer<RemoteModel> model = _model;
        if (!model)
            throw PrintLinkError(UnlinkedPrintApi::notConnected());
        co_return co_await model->call(std::move(method), std::move(args), std::move(named));
    }

private:
    // Becomes null when the model is destroyed, since the print API holding this object is shared
    // and may outlive it.
    QPointer<RemoteModel> _model;
};

std::shared_ptr<PrinterDrivers> driversOver(std::shared_ptr<PrinterConnector> network) {
    // Without a connector the default driver set is used; with one the list is spelled out, so the
    // Bluetooth driver has to be named beside the network one.
    if (!network)
        return std::make_shared<PrinterDrivers>();
    NetworkDriver::Seams seams;
    seams.connector = std::move(network);
    return std::make_shared<PrinterDrivers>(std::vector<std::shared_ptr<PrinterDriver>>{
        std::make_shared<NetworkDriver>(9100, std::chrono::milliseconds(700), std::move(seams)),
        std::make_shared<BleDriver>()});
}

} // namespace

std::shared_ptr<PrintApi> remotePrintApi(harlune::ui::AppModel* model) {
    // The cast also gives null for a null model, which therefore gets the unlinked API.
    auto* remote = qobject_cast<RemoteModel*>(model);
    if (!remote)
        return std::make_shared<UnlinkedPrintApi>();
    return std::make_shared<RpcPrintApi>(std::make_shared<ModelCalls>(*remote));
}

QString printJournalFolder(const Prefs& prefs, const QUrl& engine) {
    const QString file = prefs.store().path();
    // Preferences at /data/app/prefs.ini give /data/app/print-journal/ plus the name. Only the
    // path is worked out here; no folder is made.
    const QString home = file.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                             : QFileInfo(file).absolutePath();
    // The address names no folder of its own: its hash does, so nothing outside can steer the path.
    const QByteArray address = engine.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString().toUtf8();
    // SHA-256 gives 64 hex digits, of which the first 32 are kept. Changing the hashed text or
    // this length moves the journal to another folder, and earlier entries would no longer be
    // found.
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(address, QCryptographicHash::Sha256).toHex().left(32));
    return home + QStringLiteral("/print-journal/") + name;
}

std::unique_ptr<PrintStation> makeCloudPrintStation(RemoteModel& model, Prefs prefs,
                                                    std::shared_ptr<PrinterConnector> network) {
    PrintStationParts parts;
    parts.api = PrintApi::make(&model);
    parts.drivers = driversOver(std::move(network));
    // Must read prefs before they are moved into the station below.
    parts.journalFolder = printJournalFolder(prefs, model.uri(QStringLiteral("http"), QString()));
    // A plain pointer, so the notifier has to outlive the station's use of it.
    parts.marketRequestsChanged = &marketRequestsChanged().notifier();
    return std::make_unique<PrintStation>(std::move(prefs), std::move(parts));
}

void installCloudPrinting(CloudApp& app) {
    PrintApi::make = remotePrintApi;
    app.makePrintStation = [owner = QPointer<CloudApp>(&app)](RemoteModel& model, Prefs prefs) {
        // The session is read when a station is made, not at installation, so one set later
        // counts. With no app or session the connector stays empty and driversOver takes the
        // default set.
        CloudSession* session = owner ? owner->session() : nullptr;
        std::shared_ptr<PrinterConnector> network =
            session ? session->auth().devices().printerNetwork : std::shared_ptr<PrinterConnector>();
        return makeCloudPrintStation(model, std::move(prefs), std::move(network));
    };
}

} // namespace brenvik
