#pragma once

#include "brenvik_app/src/cloud/printing/print_api.h"
#include "harlune_apps/print/print_desk.h"

#include <QString>

namespace brenvik {

// What answers the print calls of one business in the engine's own process: the serving side of the
// printing devices, the apps it knows, the app the calls without an "app" are about, the name a print
// asked for here is kept under, and the engine's store of an app's changed layout (which a change of the
// printers goes through).
struct PrintDeskService {
    harlune::PrintDesk* desk = nullptr;
    harlune::PrintDesk::AppResolver apps{};
    qint64 app = 0;
    QString by{};
    harlune::PrintDesk::SpecSaver saveSpec{};
};

// Answers one print call as the engine's serving side answers it over the remote link: the named
// arguments read as they arrive, the answer the JSON the link carries. A refusal of the engine (and a
// call it does not serve here) is a PrintRefusal; other failures pass through.
QCoro::Task<Json> servePrintCall(PrintDeskService service, PrintCall call);

// The print calls over the engine's serving side in this process. The answers travel as JSON and are
// read with the same readers as those of the remote link.
class DeskPrintApi : public PrintCallApi {
public:
    explicit DeskPrintApi(PrintDeskService service)
        : _service(std::move(service)) {}

protected:
    QCoro::Task<Json> call(PrintCall call) override;

private:
    PrintDeskService _service;
};

} // namespace brenvik
