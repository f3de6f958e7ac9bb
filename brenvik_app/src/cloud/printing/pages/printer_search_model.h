#pragma once

#include "brenvik_app/src/cloud/printing/found_printer.h"
#include "brenvik_app/src/cloud/printing/pages/printing_words.h"
#include "harlune_model/print/printer_setup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Wakeup;
}

namespace brenvik {

class PrinterDrivers;
class PrinterFormModel;
class PrinterSearchStream;
struct PrinterKind;

// The page on which a receipt printer is found: it searches the Wi-Fi network and Bluetooth LE at once,
// lists what it hears with the printer family recognised from the name, keeps devices that do not look
// like printers folded away, and turns the printer tapped into a ready-made set-up that the printer form
// shows for confirmation.
class PrinterSearchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the printers page")
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString lookAgainLabel READ lookAgainLabel NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString noneText READ noneText NOTIFY changed)
    Q_PROPERTY(QVariantList printers READ printers NOTIFY changed)
    Q_PROPERTY(QVariantList others READ others NOTIFY changed)
    Q_PROPERTY(QString othersLabel READ othersLabel NOTIFY changed)
    Q_PROPERTY(bool showOthers READ showOthers NOTIFY changed)
    Q_PROPERTY(QObject* form READ formObject CONSTANT)

public:
    // The platform's device information ("name", "model", "computerName", ...); it may throw.
    using DeviceInfo = std::function<QVariantMap()>;

    explicit PrinterSearchModel(QObject* parent = nullptr);
    ~PrinterSearchModel() override;

    void setWords(PrintingWords words);
    void setDeviceInfo(DeviceInfo info) { _deviceInfo = std::move(info); }

    // Opens the page and searches with `drivers` (which must outlive the page) for `timeout`; completes
    // with the set-up confirmed in the form, or nothing when the person goes back.
    QCoro::Task<std::optional<harlune::PrinterSetup>> run(PrinterDrivers& drivers, QString deviceId,
                                                          std::chrono::milliseconds timeout);

    bool open() const { return _open; }
    bool rtl() const { return _words.persian(); }
    QString title() const { return _words.say(QStringLiteral("Find printers")); }
    QString lookAgainLabel() const { return _words.say(QStringLiteral("Look again")); }
    bool searching() const { return _searching; }
    QString statusText() const;
    QString problem() const { return _problem ? _words.problem(*_problem) : QString(); }
    QString noneText() const;
    QVariantList printers() const;
    QVariantList others() const;
    QString othersLabel() const;
    bool showOthers() const { return _showOthers; }
    QObject* formObject() const;
    PrinterFormModel& form() const { return *_form; }

    // "Look again": discards the list and searches anew; nothing while a search runs.
    Q_INVOKABLE void lookAgain();
    // The tile with that key ("found-" and the printer's key).
    Q_INVOKABLE void choose(const QString& tileKey);
    Q_INVOKABLE void toggleOthers();
    // Going back: the search stops and the page yields nothing.
    Q_INVOKABLE void back();

    void _look();
    QCoro::Task<void> _choose(FoundPrinter found);

    // "p" and a secure random number below 2^30 in base 36.
    static QString newPrinterId();
    // The first present value of "name", "model" and "computerName" of the device information; the
    // fallback when none is present or the look-up fails.
    static QString thisDeviceName(const DeviceInfo& info, const QString& fallback);
    static DeviceInfo platformDeviceInfo();
    static QString kindLabel(const PrintingWords& words, const PrinterKind& kind);
    static std::optional<QString> kindNote(const PrintingWords& words, const PrinterKind& kind);

    // The set-up made from a found printer (with an id of newPrinterId), and the notes shown with it.
    struct Offer {
        harlune::PrinterSetup setup;
        QString notes;
    };
    static Offer offerFor(const FoundPrinter& found, const PrintingWords& words, const QString& deviceId,
                          const QString& deviceName);

signals:
    void changed();

private:
    void stopSearch();
    void finish(std::optional<harlune::PrinterSetup> result);
    QVariantMap tile(const FoundPrinter& found) const;
    bool listedAsPrinter(const FoundPrinter& found) const;

    PrintingWords _words;
    DeviceInfo _deviceInfo;
    bool _open = false;
    PrinterDrivers* _drivers = nullptr;
    QString _deviceId{};
    std::chrono::milliseconds _timeout{12'000};
    std::vector<FoundPrinter> _found{};
    std::unique_ptr<PrinterSearchStream> _stream{};
    bool _searching = false;
    bool _showOthers = false;
    std::optional<QString> _problem{};
    // Bumped when the page opens or closes: a choice made on an earlier opening yields nothing.
    quint64 _opening = 0;
    PrinterFormModel* _form = nullptr;
    QPointer<platform::Wakeup> _waiting{};
};

} // namespace brenvik
