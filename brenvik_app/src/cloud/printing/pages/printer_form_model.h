#pragma once

#include "brenvik_app/src/cloud/printing/pages/printing_words.h"
#include "harlune_model/print/printer_setup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace platform {
class Wakeup;
}

namespace brenvik {

// The dialog in which one printer is set up: its name, paper width, what it prints, whether it prints
// each accepted order by itself and how many copies. It changes nothing by itself: ask() yields the
// changed set-up to whoever opened it, or nothing when the dialog was cancelled or dismissed.
class PrinterFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the printing pages")
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(int paper READ paper NOTIFY changed)
    Q_PROPERTY(QString custom READ custom NOTIFY changed)
    Q_PROPERTY(QString style READ style NOTIFY changed)
    Q_PROPERTY(bool autoPrint READ autoPrint NOTIFY changed)
    Q_PROPERTY(int copies READ copies NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString styleHelp READ styleHelp NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QVariantList paperChoices READ paperChoices NOTIFY changed)
    Q_PROPERTY(QVariantList styleChoices READ styleChoices NOTIFY changed)
    Q_PROPERTY(QVariantList copyChoices READ copyChoices NOTIFY changed)

public:
    // The widths offered as choices; any other width is "Other" (0).
    static constexpr int paperWidths[] = {58, 76, 80, 112};
    static constexpr int maxNameLength = 40;

    explicit PrinterFormModel(QObject* parent = nullptr);
    ~PrinterFormModel() override;

    void setWords(PrintingWords words);
    const PrintingWords& words() const { return _words; }

    // Shows the form for `printer` (a printer just found or typed in when `connecting`) with an optional
    // note at the top. A second ask() while one is open ends the first with nothing.
    QCoro::Task<std::optional<harlune::PrinterSetup>>
    ask(harlune::PrinterSetup printer, bool connecting = false, std::optional<QString> note = std::nullopt);

    bool open() const { return _open; }
    bool rtl() const { return _words.persian(); }
    QString title() const;
    QString note() const { return _note.value_or(QString()); }
    QString name() const { return _name; }
    int paper() const { return _paper; }
    QString custom() const { return _custom; }
    QString style() const;
    bool autoPrint() const { return _auto; }
    int copies() const { return _copies; }
    QString error() const { return _error; }
    QString styleHelp() const;
    QString mainLabel() const;
    QVariantMap texts() const;
    QVariantList paperChoices() const;
    QVariantList styleChoices() const;
    QVariantList copyChoices() const;

    Q_INVOKABLE void setName(const QString& name);
    // 0 chooses "Other".
    Q_INVOKABLE void choosePaper(int mm);
    Q_INVOKABLE void setCustom(const QString& text);
    Q_INVOKABLE void setStyle(const QString& style);
    Q_INVOKABLE void setAutoPrint(bool value);
    Q_INVOKABLE void setCopies(int copies);
    // The main button: checks the name, then the width; closes with the result when both are right.
    Q_INVOKABLE void done();
    // "Cancel", tapping outside or the page going away: closes with nothing.
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    void finish(std::optional<harlune::PrinterSetup> result);

    PrintingWords _words;
    bool _open = false;
    quint64 _asked = 0;
    harlune::PrinterSetup _printer{};
    bool _connecting = false;
    std::optional<QString> _note{};
    QString _name{};
    int _paper = 80;
    QString _custom{};
    harlune::TicketStyle _style = harlune::TicketStyle::full;
    bool _auto = true;
    int _copies = 1;
    QString _error{};
    std::optional<harlune::PrinterSetup> _result{};
    QPointer<platform::Wakeup> _closed{};
};

} // namespace brenvik
