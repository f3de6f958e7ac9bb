#pragma once

#include "brenvik_app/src/cloud/printing/pages/printing_words.h"
#include "harlune_model/print/printer_setup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

class PrintStation;
class TicketPreviewModel;

// The print button of one order and the sheet it opens: the business's printers to send the order to,
// the choice of full receipt or kitchen ticket for the preview, and the preview itself. The calls go
// through the print station's print calls; a sent order wakes the station.
class PrintSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The PrintStation provided to the page; without one the button shows nothing.
    Q_PROPERTY(QObject* station READ stationObject WRITE setStationObject NOTIFY changed)
    Q_PROPERTY(QString table READ table WRITE setTable NOTIFY changed)
    Q_PROPERTY(qint64 orderId READ orderId WRITE setOrderId NOTIFY changed)
    // The business app's id, or null.
    Q_PROPERTY(QVariant app READ appValue WRITE setAppValue NOTIFY changed)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(QString buttonKey READ buttonKey NOTIFY changed)
    Q_PROPERTY(QString buttonTip READ buttonTip NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QVariantList printers READ printers NOTIFY changed)
    Q_PROPERTY(bool canPrint READ canPrint NOTIFY changed)
    Q_PROPERTY(QString style READ style NOTIFY changed)
    Q_PROPERTY(QVariantList styleChoices READ styleChoices NOTIFY changed)
    Q_PROPERTY(QString previewNote READ previewNote NOTIFY changed)
    Q_PROPERTY(QObject* preview READ previewObject CONSTANT)

public:
    explicit PrintSheetModel(QObject* parent = nullptr);
    ~PrintSheetModel() override;

    void setStation(PrintStation* station);
    void setOrder(QString table, qint64 id, std::optional<qint64> app = std::nullopt);
    void setWords(PrintingWords words);

    QObject* stationObject() const;
    void setStationObject(QObject* station);
    QString table() const { return _table; }
    void setTable(const QString& table);
    qint64 orderId() const { return _orderId; }
    void setOrderId(qint64 id);
    QVariant appValue() const { return _app ? QVariant(*_app) : QVariant(); }
    void setAppValue(const QVariant& app);
    QString locale() const;
    void setLocale(const QString& locale);
    bool rtl() const { return _words.persian(); }

    QString buttonKey() const { return QStringLiteral("print-") + QString::number(_orderId); }
    QString buttonTip() const { return _words.say(QStringLiteral("Print")); }
    QString title() const;
    QString error() const { return _error.value_or(QString()); }
    bool loading() const { return !_printers && !_error; }
    bool loaded() const { return _printers.has_value(); }
    QString emptyText() const;
    QVariantList printers() const;
    bool canPrint() const { return !_busy; }
    QString style() const { return harlune::ticketStyleName(_style); }
    QVariantList styleChoices() const;
    QString previewNote() const {
        return _words.say(QStringLiteral("The preview; each printer prints as it is set up."));
    }
    QObject* previewObject() const;
    TicketPreviewModel& preview() const { return *_preview; }
    const std::optional<QString>& busyPrinter() const { return _busy; }
    bool isShown() const { return _shown; }
    // Counts the openings and closings of the sheet.
    quint64 openingNumber() const { return _opening; }

    // The sheet opened: starts over and loads the printers and the preview.
    Q_INVOKABLE void open();
    // The sheet closed without printing: answers still on their way are not shown.
    Q_INVOKABLE void close();
    Q_INVOKABLE void restyle(const QString& style);
    Q_INVOKABLE void printOn(const QString& printerId);

    // The steps themselves, for whoever awaits them.
    QCoro::Task<void> _load();
    QCoro::Task<void> _restyle(harlune::TicketStyle style);
    QCoro::Task<void> _printOn(QString printerId);

signals:
    void changed();
    // A failure of a style change or a print, for the sheet's snack bar.
    void snack(const QString& text);
    // The order went to a printer: the sheet closes and the page shows `text`.
    void sent(const QString& text);

private:
    harlune::Paper previewPaper() const;

    QPointer<PrintStation> _station;
    QString _table{};
    qint64 _orderId = 0;
    std::optional<qint64> _app{};
    PrintingWords _words;
    // Bumped when the sheet opens or closes: work of an earlier opening shows nothing.
    quint64 _opening = 0;
    bool _shown = false;
    std::optional<std::vector<harlune::PrinterSetup>> _printers{};
    harlune::TicketStyle _style = harlune::TicketStyle::full;
    quint64 _styleAsked = 0;
    std::optional<QString> _error{};
    std::optional<QString> _busy{};
    TicketPreviewModel* _preview = nullptr;
};

} // namespace brenvik
