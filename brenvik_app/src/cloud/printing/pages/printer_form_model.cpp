/*
 * Holds the draft of a printer's settings while its dialog is open. ask() copies the given printer
 * into the fields, points _closed at an answer in its own frame and suspends; the setters change
 * the draft and emit changed(). done() checks the draft and builds the result, cancel() gives
 * none, and both go through finish(), which hands the result to the waiting ask(). A refused draft
 * keeps the dialog open with an error.
 */
#include "brenvik_app/src/cloud/printing/pages/printer_form_model.h"

#include "brenvik_app/src/cloud/printing/pages/dialog_answer.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace brenvik {

namespace {

using harlune::PrinterSetup;
using harlune::TicketStyle;

using FormAnswer = DialogAnswer<std::optional<PrinterSetup>>;

bool isChoiceWidth(int mm) {
    return std::find(std::begin(PrinterFormModel::paperWidths), std::end(PrinterFormModel::paperWidths),
                     mm) != std::end(PrinterFormModel::paperWidths);
}

QVariantMap formChoice(const QVariant& value, const QString& label, const QString& key) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}, {QStringLiteral("key"), key}};
}

} // namespace

PrinterFormModel::PrinterFormModel(QObject* parent)
    : QObject(parent) {}

// With a form still open, its ask() ends with no result; after finish() _closed is already null
// and nothing happens.
PrinterFormModel::~PrinterFormModel() {
    FormAnswer::giveTo(_closed, std::nullopt);
}

void PrinterFormModel::setWords(PrintingWords words) {
    _words = std::move(words);
    emit changed();
}

QCoro::Task<std::optional<PrinterSetup>> PrinterFormModel::ask(PrinterSetup printer, bool connecting,
                                                               std::optional<QString> note) {
    // The earlier ask() ends with no result before its draft is overwritten.
    if (_open)
        finish(std::nullopt);
    _printer = std::move(printer);
    _connecting = connecting;
    _note = note && !note->isEmpty() ? note : std::nullopt;
    _name = _printer.name;
    // 0 stands for "Other": a width not in paperWidths goes into the custom field as text. A
    // printer of 100 mm, if 100 isn't listed, gives _paper 0 and _custom "100".
    _paper = isChoiceWidth(_printer.paper) ? _printer.paper : 0;
    _custom = _paper == 0 ? QString::number(_printer.paper) : QString();
    _style = _printer.style;
    _auto = _printer.autoPrint;
    // A stored count outside 1 to 3 is pulled in: 0 shows as 1 and 5 as 3, and done() returns
    // that.
    _copies = std::clamp(_printer.copies, 1, 3);
    _error.clear();
    FormAnswer answer;
    _closed = &answer;
    _open = true;
    emit changed();
    co_await answer.wait();
    // Woken by finish() or by the form's destructor, which left the result behind: only the answer is read.
    std::optional<PrinterSetup> result = std::move(answer.result);
    co_return result;
}

void PrinterFormModel::finish(std::optional<PrinterSetup> result) {
    // Taken out before changed() is emitted, so a handler that calls ask() again points _closed at
    // its own answer and this result still goes to the earlier caller.
    QPointer<platform::Wakeup> closed = std::exchange(_closed, nullptr);
    _open = false;
    emit changed();
    FormAnswer::giveTo(closed, std::move(result));
}

QString PrinterFormModel::title() const {
    if (!_connecting)
        return _printer.name;
    // The model if the printer has one, else its name. Only the generic "Bluetooth printer" is
    // looked up as a phrase of its own; other names aren't.
    QString printer = _printer.model.value_or(_printer.name);
    if (printer == QLatin1String("Bluetooth printer"))
        printer = _words.say(printer);
    return _words.say(QStringLiteral("Connect to <printer>?"), {{QStringLiteral("printer"), printer, true}});
}

QString PrinterFormModel::style() const {
    return harlune::ticketStyleName(_style);
}

QString PrinterFormModel::styleHelp() const {
    return _style == TicketStyle::kitchen
               ? _words.say(QStringLiteral("What to make: no prices, phone or address."))
               : _words.say(QStringLiteral(
                     "Everything: the customer, the items with prices, the total and payment."));
}

QString PrinterFormModel::mainLabel() const {
    return _words.say(_connecting ? QStringLiteral("Connect") : QStringLiteral("Save"));
}

QVariantMap PrinterFormModel::texts() const {
    // fromUtf8 is needed for the ellipsis and curly apostrophes in these phrases; read as Latin-1
    // they would be garbled.
    const auto say = [this](const char* english) { return _words.say(QString::fromUtf8(english)); };
    return {
        {QStringLiteral("name"), say("Name")},
        {QStringLiteral("nameHint"), say("Kitchen, Counter…")},
        {QStringLiteral("paper"), say("Paper width")},
        {QStringLiteral("paperHelp"),
         say("58 mm: small Bluetooth printers. 80 mm: most counter printers (the "
             "delivery platforms’). Measure the roll if unsure.")},
        {QStringLiteral("mm"), say("mm")},
        {QStringLiteral("prints"), say("What it prints")},
        {QStringLiteral("auto"), say("Print each order once it’s accepted")},
        {QStringLiteral("copies"), say("Copies of each")},
        {QStringLiteral("cancel"), say("Cancel")},
    };
}

QVariantList PrinterFormModel::paperChoices() const {
    QVariantList out;
    for (const int mm : paperWidths) {
        out << formChoice(mm,
                          _words.say(QStringLiteral("<n> mm"), {{QStringLiteral("n"), QString::number(mm)}}),
                          QStringLiteral("paper-%1").arg(mm));
    }
    // The 0 here matches _paper's value for a custom width.
    out << formChoice(0, _words.say(QStringLiteral("Other")), QStringLiteral("paper-0"));
    return out;
}

QVariantList PrinterFormModel::styleChoices() const {
    return {formChoice(QStringLiteral("full"), _words.say(QStringLiteral("Full receipt")),
                       QStringLiteral("full")),
            formChoice(QStringLiteral("kitchen"), _words.say(QStringLiteral("Kitchen ticket")),
                       QStringLiteral("kitchen"))};
}

QVariantList PrinterFormModel::copyChoices() const {
    QVariantList out;
    // Keep this range in step with the clamps in ask() and setCopies().
    for (int n = 1; n <= 3; ++n)
        out << formChoice(n, QString::number(n), QStringLiteral("copies-%1").arg(n));
    return out;
}

void PrinterFormModel::setName(const QString& name) {
    if (name == _name)
        return;
    _name = name;
    emit changed();
}

void PrinterFormModel::choosePaper(int mm) {
    // Any unlisted width selects Other. _custom is left alone, so a typed width is still there
    // after switching away and back.
    const int chosen = isChoiceWidth(mm) ? mm : 0;
    if (chosen == _paper)
        return;
    _paper = chosen;
    emit changed();
}

// Stored as typed; done() is what turns it into a width.
void PrinterFormModel::setCustom(const QString& text) {
    if (text == _custom)
        return;
    _custom = text;
    emit changed();
}

void PrinterFormModel::setStyle(const QString& style) {
    const auto named = harlune::ticketStyleNamed(style);
    if (!named || *named == _style)
        return;
    _style = *named;
    emit changed();
}

void PrinterFormModel::setAutoPrint(bool value) {
    if (value == _auto)
        return;
    _auto = value;
    emit changed();
}

void PrinterFormModel::setCopies(int copies) {
    const int held = std::clamp(copies, 1, 3);
    if (held == _copies)
        return;
    _copies = held;
    emit changed();
}

void PrinterFormModel::done() {
    if (!_open)
        return;
    const std::optional<int> width =
        _paper != 0 ? std::optional<int>(_paper) : PrinterSetup::paperMm(Json(_custom.toStdString()));
    const QString name = _name.trimmed();
    // The name is checked before the width, so a form with both wrong reports the name first.
    if (name.isEmpty()) {
        _error = _words.say(QStringLiteral("Give it a name, like “Kitchen” or “Counter”."));
        emit changed();
        return;
    }
    if (!width) {
        _error = _words.say(QStringLiteral("The paper is 40 to 120 mm wide."));
        emit changed();
        return;
    }
    // Starts from the printer given to ask(), so what the form doesn't edit, such as its model, is
    // kept.
    PrinterSetup result = _printer;
    result.name = name.left(maxNameLength);
    result.paper = *width;
    result.autoPrint = _auto;
    result.copies = _copies;
    result.style = _style;
    _error.clear();
    finish(std::move(result));
}

void PrinterFormModel::cancel() {
    if (_open)
        finish(std::nullopt);
}

} // namespace brenvik

#include "moc_printer_form_model.cpp"
