#pragma once

#include "brenvik_app/src/cloud/printing/pages/printing_words.h"
#include "brenvik_app/src/cloud/printing/print_api.h"
#include "brenvik_app/src/prefs.h"
#include "harlune_model/print/printer_setup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class PagePromptModel;
class PrinterFormModel;
class PrinterSearchModel;
class PrintStation;
class PrintTimers;
class StationTimer;

// The timers of the printers page; left empty, the event loop's.
struct PrintersPageParts {
    // The 8-second reload.
    std::function<std::unique_ptr<StationTimer>()> reloadTimer{};
    // The wait before the load that follows a test page.
    std::shared_ptr<PrintTimers> timers{};
};

// The page of a business's receipt printers: the printers and the latest print jobs as the engine has
// them, whether accepted orders print by themselves, this device's station switch, and (with the right
// to manage printers) finding, adding, testing, changing and removing printers. It reloads every
// 8 seconds while open and tells the print station about every printer list it gets.
class PrintersPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened with a print station")
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(bool printOrders READ printOrders NOTIFY changed)
    Q_PROPERTY(bool printOrdersEnabled READ printOrdersEnabled NOTIFY changed)
    Q_PROPERTY(bool hasDrivers READ hasDrivers NOTIFY changed)
    Q_PROPERTY(bool stationOn READ stationOn NOTIFY changed)
    Q_PROPERTY(QString stationLine READ stationLine NOTIFY changed)
    Q_PROPERTY(QString stationProblem READ stationProblem NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(bool showFind READ showFind NOTIFY changed)
    Q_PROPERTY(bool showAddress READ showAddress NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QVariantList printers READ printers NOTIFY changed)
    Q_PROPERTY(QVariantList jobs READ jobs NOTIFY changed)
    Q_PROPERTY(QObject* form READ formObject CONSTANT)
    Q_PROPERTY(QObject* search READ searchObject CONSTANT)
    Q_PROPERTY(QObject* prompt READ promptObject CONSTANT)

public:
    static constexpr std::chrono::milliseconds reloadPeriod{8'000};
    static constexpr std::chrono::milliseconds afterTestWait{3'000};
    static constexpr std::chrono::milliseconds searchTimeout{12'000};
    static constexpr int shownJobs = 15;

    using Parts = PrintersPageParts;

    PrintersPageModel(PrintStation& station, Prefs prefs, bool canManage,
                      PrintingWords words = PrintingWords(), Parts parts = Parts(),
                      QObject* parent = nullptr);
    ~PrintersPageModel() override;

    void setWords(PrintingWords words);
    const PrintingWords& words() const { return _words; }

    bool rtl() const { return _words.persian(); }
    QString title() const { return _words.say(QStringLiteral("Printers")); }
    bool loading() const { return !_setup && !_error; }
    bool loaded() const { return _setup.has_value(); }
    QString loadError() const { return _setup ? QString() : _error.value_or(QString()); }
    QVariantMap texts() const;
    bool printOrders() const { return _setup && _setup->printOrders; }
    bool printOrdersEnabled() const { return _canManage && !_busy; }
    bool hasDrivers() const;
    bool stationOn() const;
    QString stationLine() const;
    QString stationProblem() const;
    QString heading() const;
    bool showFind() const { return _canManage && hasDrivers(); }
    bool showAddress() const { return _canManage; }
    bool busy() const { return _busy; }
    QString emptyText() const;
    QVariantList printers() const;
    QVariantList jobs() const;
    QObject* formObject() const;
    QObject* searchObject() const;
    QObject* promptObject() const;
    PrinterFormModel& form() const { return *_form; }
    PrinterSearchModel& search() const { return *_search; }
    PagePromptModel& prompt() const { return *_prompt; }
    const std::optional<PrintSetup>& setup() const { return _setup; }

    // The page opened: loads now and every 8 seconds until close().
    Q_INVOKABLE void open();
    // The page went away: the timer stops, answers on their way are not shown, dialogs close.
    Q_INVOKABLE void close();
    Q_INVOKABLE void setPrintOrders(bool value);
    Q_INVOKABLE void setStationOn(bool value);
    Q_INVOKABLE void find();
    Q_INVOKABLE void byAddress();
    Q_INVOKABLE void test(const QString& printerId);
    Q_INVOKABLE void settings(const QString& printerId);
    Q_INVOKABLE void remove(const QString& printerId);

    // The steps themselves, for whoever awaits them.
    QCoro::Task<void> _load();
    QCoro::Task<void> _save(std::optional<std::vector<harlune::PrinterSetup>> printers,
                            std::optional<bool> printOrders);
    QCoro::Task<void> _find();
    QCoro::Task<void> _add(harlune::PrinterSetup printer);
    QCoro::Task<void> _test(harlune::PrinterSetup printer);
    QCoro::Task<void> _settings(harlune::PrinterSetup printer);
    QCoro::Task<void> _remove(harlune::PrinterSetup printer);
    QCoro::Task<void> _byAddress();

signals:
    void changed();
    // A sentence for the page's snack bar.
    void snack(const QString& text);

private:
    std::optional<harlune::PrinterSetup> printerWithId(const QString& id) const;
    QVariantMap printerRow(const harlune::PrinterSetup& printer, const QStringList& served,
                           const QString& deviceId) const;
    QVariantMap jobRow(const PrintJob& job) const;
    void showSnack(const QString& text);
    void wakeStation();

    QPointer<PrintStation> _station;
    Prefs _prefs;
    bool _canManage = false;
    PrintingWords _words;
    Parts _parts;
    std::optional<PrintSetup> _setup{};
    std::optional<QString> _error{};
    bool _busy = false;
    bool _shown = false;
    // Bumped whenever the shown setup is replaced or a load starts: only the latest load may replace it.
    quint64 _setupTurn = 0;
    std::unique_ptr<StationTimer> _reload{};
    QMetaObject::Connection _stationConnection{};
    PrinterFormModel* _form = nullptr;
    PrinterSearchModel* _search = nullptr;
    PagePromptModel* _prompt = nullptr;
};

} // namespace brenvik
