#pragma once

#include "harlune_model/print/printer_setup.h"
#include "harlune_model/print/ticket.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// The print calls cannot reach the business's engine (no engine link); nothing was sent.
class PrintLinkError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// The engine got the call and refused it: sending it again gives the same answer.
class PrintRefusal : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// One entry of the business's latest print jobs.
struct PrintJob {
    qint64 id = 0;
    QString printerName{};
    // "auto", "asked" or "test".
    QString reason{};
    // "waiting", "taken", "printed" or "failed".
    QString state{};
    // The printed order's record id; absent for test pages.
    std::optional<qint64> order{};
    std::optional<QString> by{};
    std::optional<QString> error{};
    std::optional<QDateTime> created{};
    bool stuck = false;

    // Throws platform::RecordError for a value of the wrong shape (not an object, an "id" that is not
    // a number, an "order" that is not an object, a "by" or "error" that is not a string).
    static PrintJob fromJson(const Json& value);

    bool operator==(const PrintJob&) const = default;
};

// The business's printers, whether accepted orders print by themselves, and the latest jobs.
struct PrintSetup {
    std::vector<harlune::PrinterSetup> printers{};
    bool printOrders = true;
    std::vector<PrintJob> jobs{};

    // Invalid printers are dropped; a value of the wrong shape throws platform::RecordError.
    static PrintSetup fromJson(const Json& value);

    bool operator==(const PrintSetup&) const = default;
};

// One job this device has taken, ready to print.
struct PrintTask {
    qint64 id = 0;
    harlune::PrinterSetup printer{};
    harlune::Ticket ticket{};

    bool operator==(const PrintTask&) const = default;
};

// A taken job this device cannot print because its entry does not read; it is reported failed alone.
struct UnreadableJob {
    qint64 id = 0;
    // What did not read, as one English sentence.
    QString problem{};

    bool operator==(const UnreadableJob&) const = default;
};

// The answer of "print.take": the jobs to print, in answer order, and those that fail alone.
struct TakenJobs {
    std::vector<PrintTask> tasks{};
    std::vector<UnreadableJob> unreadable{};

    bool operator==(const TakenJobs&) const = default;
};

// Reads a "print.take" answer element by element: one that does not read never costs the others.
// An element without a numeric "id" cannot be reported and is left out. Null reads as no jobs; any
// other value that is not an array throws platform::RecordError.
TakenJobs readTakenJobs(const Json& answer);

// A "print.ticket" answer; throws platform::RecordError when it is not an object.
harlune::Ticket readPrintTicket(const Json& answer);

// One call as it goes over the remote link: the method and its named arguments, keys without a value
// left out.
struct PrintCall {
    QString method{};
    Json named = Json::object();
};

PrintCall printSetupCall(std::optional<qint64> app);
PrintCall printSaveCall(const std::optional<std::vector<harlune::PrinterSetup>>& printers,
                        std::optional<bool> printOrders);
PrintCall printTestCall(const QString& printerId);
PrintCall printOrderCall(const QString& table, qint64 id, const QString& printerId,
                         std::optional<qint64> app);
PrintCall printTicketCall(const QString& table, qint64 id, harlune::TicketStyle style,
                          std::optional<qint64> app);
PrintCall printTakeCall(const QString& device, const QStringList& printerIds);
// "retry" (only when true) asks the engine to put a job the printer provably never got back to waiting.
PrintCall printFinishCall(qint64 job, const QString& device, bool ok, const std::optional<QString>& error,
                          bool retry);

// The seven print calls of a business's engine.
class PrintApi {
public:
    virtual ~PrintApi() = default;

    virtual QCoro::Task<PrintSetup> setup(std::optional<qint64> app = std::nullopt) = 0;
    virtual QCoro::Task<PrintSetup> save(std::optional<std::vector<harlune::PrinterSetup>> printers,
                                         std::optional<bool> printOrders) = 0;
    virtual QCoro::Task<Json> test(QString printerId) = 0;
    virtual QCoro::Task<Json> order(QString table, qint64 id, QString printerId,
                                    std::optional<qint64> app = std::nullopt) = 0;
    virtual QCoro::Task<harlune::Ticket> ticket(QString table, qint64 id, harlune::TicketStyle style,
                                                std::optional<qint64> app = std::nullopt) = 0;
    virtual QCoro::Task<TakenJobs> take(QString device, QStringList printerIds) = 0;
    virtual QCoro::Task<void> finish(qint64 job, QString device, bool ok, std::optional<QString> error,
                                     bool retry = false) = 0;

    // Makes the PrintApi for a business's engine model. Replaceable: the cloud app state sets the one
    // for its remote link; until then every call fails with PrintLinkError.
    using Factory = std::function<std::shared_ptr<PrintApi>(harlune::ui::AppModel* model)>;
    static Factory make;
};

// A PrintApi whose calls each go out as one PrintCall; the answers are read here, so every way of
// reaching the engine reads them the same.
class PrintCallApi : public PrintApi {
public:
    QCoro::Task<PrintSetup> setup(std::optional<qint64> app = std::nullopt) override;
    QCoro::Task<PrintSetup> save(std::optional<std::vector<harlune::PrinterSetup>> printers,
                                 std::optional<bool> printOrders) override;
    QCoro::Task<Json> test(QString printerId) override;
    QCoro::Task<Json> order(QString table, qint64 id, QString printerId,
                            std::optional<qint64> app = std::nullopt) override;
    QCoro::Task<harlune::Ticket> ticket(QString table, qint64 id, harlune::TicketStyle style,
                                        std::optional<qint64> app = std::nullopt) override;
    QCoro::Task<TakenJobs> take(QString device, QStringList printerIds) override;
    QCoro::Task<void> finish(qint64 job, QString device, bool ok, std::optional<QString> error,
                             bool retry = false) override;

protected:
    // Sends one call and returns the engine's answer.
    virtual QCoro::Task<Json> call(PrintCall call) = 0;
};

// The print calls of a business without an engine link: every call fails before anything is sent.
class UnlinkedPrintApi : public PrintCallApi {
public:
    static QString notConnected();

protected:
    QCoro::Task<Json> call(PrintCall call) override;
};

} // namespace brenvik
