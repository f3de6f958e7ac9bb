/*
 * Drives the print sheet of one order. open() starts a fresh round: _load() fetches the printers,
 * then the ticket for the preview; restyle() fetches the ticket again in another style, and
 * printOn() sends the order, wakes the station, closes the sheet and emits sent(). Each of these
 * steps awaits a station call, so it takes the number in _opening first and compares it
 * afterwards, which drops answers that arrive after the sheet was closed or reopened.
 */
#include "brenvik_app/src/cloud/printing/pages/print_sheet_model.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/printing/pages/ticket_preview_model.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

#include <QVariantMap>

namespace brenvik {

namespace {

using harlune::PrinterSetup;
using harlune::Ticket;
using harlune::TicketStyle;

} // namespace

// Which opening of the sheet a step belongs to: its answer shows only while that opening lasts. Outside an
// anonymous namespace: it lives in coroutine frames.
struct PrintSheetTurn {
    QPointer<PrintSheetModel> model;
    quint64 opening = 0;

    // open() and close() both bump the number: a load started in opening 1 is stale after a close
    // (2) and a reopen (3), though the sheet is shown again. The model pointer is tested first,
    // since the sheet may be destroyed during an await.
    bool current() const { return model && model->isShown() && model->openingNumber() == opening; }
};

PrintSheetModel::PrintSheetModel(QObject* parent)
    : QObject(parent)
    , _preview(new TicketPreviewModel(this)) {}

PrintSheetModel::~PrintSheetModel() = default;

void PrintSheetModel::setStation(PrintStation* station) {
    if (station == _station)
        return;
    _station = station;
    emit changed();
}

QObject* PrintSheetModel::stationObject() const {
    return _station.data();
}

// An object that is no PrintStation, or null, casts to null and so clears the station.
void PrintSheetModel::setStationObject(QObject* station) {
    setStation(qobject_cast<PrintStation*>(station));
}

// Sets all three with one changed(), so no binding sees the new table beside the old id.
void PrintSheetModel::setOrder(QString table, qint64 id, std::optional<qint64> app) {
    _table = std::move(table);
    _orderId = id;
    _app = app;
    emit changed();
}

void PrintSheetModel::setTable(const QString& table) {
    if (table == _table)
        return;
    _table = table;
    emit changed();
}

void PrintSheetModel::setOrderId(qint64 id) {
    if (id == _orderId)
        return;
    _orderId = id;
    emit changed();
}

// Text that reads as a whole number counts too: "12" gives 12, while null or "abc" leaves no app.
void PrintSheetModel::setAppValue(const QVariant& app) {
    bool ok = false;
    const qint64 value = app.toLongLong(&ok);
    _app = app.isValid() && !app.isNull() && ok ? std::optional<qint64>(value) : std::nullopt;
    emit changed();
}

void PrintSheetModel::setWords(PrintingWords words) {
    _words = std::move(words);
    emit changed();
}

QString PrintSheetModel::locale() const {
    return _words.wording().localeName();
}

void PrintSheetModel::setLocale(const QString& locale) {
    // The same locale is normally skipped, but "fa" goes through while the present words don't use
    // Persian digits, so they are rebuilt.
    if (locale == this->locale() && !(locale == QLatin1String("fa") && !_words.persianDigits()))
        return;
    setWords(PrintingWords::forLocale(locale));
}

QObject* PrintSheetModel::previewObject() const {
    return _preview;
}

QString PrintSheetModel::title() const {
    return _words.say(QStringLiteral("Print order #<n>"), {{QStringLiteral("n"), QString::number(_orderId)}});
}

// Empty while the printers are still loading or have failed to load; the hint needs a list that
// arrived with nothing in it.
QString PrintSheetModel::emptyText() const {
    return _printers && _printers->empty()
               ? _words.say(
                     QStringLiteral("No receipt printer is set up yet. Add one in My business → Printers."))
               : QString();
}

QVariantList PrintSheetModel::printers() const {
    QVariantList out;
    if (!_printers)
        return out;
    for (const PrinterSetup& printer : *_printers) {
        out << QVariantMap{
            {QStringLiteral("id"), printer.id},
            {QStringLiteral("key"), QStringLiteral("print-on-") + printer.id},
            {QStringLiteral("label"),
             _words.say(QStringLiteral("Print on <name>"), {{QStringLiteral("name"), printer.name, true}})},
        };
    }
    return out;
}

QVariantList PrintSheetModel::styleChoices() const {
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("full")},
                        {QStringLiteral("label"), _words.say(QStringLiteral("Full receipt"))}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("kitchen")},
                        {QStringLiteral("label"), _words.say(QStringLiteral("Kitchen ticket"))}}};
}

// Paper of the first printer, or 80 while there is no list or an empty one.
harlune::Paper PrintSheetModel::previewPaper() const {
    return _printers && !_printers->empty() ? harlune::Paper::of(_printers->front().paper)
                                            : harlune::Paper::of(80);
}

void PrintSheetModel::open() {
    ++_opening;
    _shown = true;
    // With no printers and no error, loading() is true again until _load() sets one of them.
    _printers.reset();
    _style = TicketStyle::full;
    _error.reset();
    _busy.reset();
    _preview->show(std::nullopt);
    emit changed();
    platform::startGuarded(this, _load());
}

// Requests under way aren't cancelled; the new number only keeps their answers off the sheet.
void PrintSheetModel::close() {
    ++_opening;
    _shown = false;
    _busy.reset();
    emit changed();
}

void PrintSheetModel::restyle(const QString& style) {
    if (const auto named = harlune::ticketStyleNamed(style))
        platform::startGuarded(this, _restyle(*named));
}

void PrintSheetModel::printOn(const QString& printerId) {
    platform::startGuarded(this, _printOn(printerId));
}

QCoro::Task<void> PrintSheetModel::_load() {
    const PrintSheetTurn turn{this, _opening};
    QPointer<PrintStation> station = _station;
    // Copied before the first await, so both calls ask about the same order even if the properties
    // change meanwhile.
    const QString table = _table;
    const qint64 id = _orderId;
    const std::optional<qint64> app = _app;
    try {
        if (!station)
            throw platform::UserError(UnlinkedPrintApi::notConnected());
        PrintSetup setup = co_await station->api().setup(app);
        if (!turn.current())
            co_return;
        TicketStyle style = _style;
        // A lone printer sets the preview's style to its own; with none or several, the style held
        // stays.
        if (setup.printers.size() == 1)
            style = setup.printers.front().style;
        _style = style;
        if (!station)
            throw platform::UserError(UnlinkedPrintApi::notConnected());
        Ticket ticket = co_await station->api().ticket(table, id, style, app);
        if (!turn.current())
            co_return;
        // Stored first, because previewPaper() reads the first printer from _printers.
        _printers = std::move(setup.printers);
        _preview->show(std::move(ticket), previewPaper());
        emit changed();
    } catch (...) {
        if (!turn.current())
            co_return;
        _error = platform::failureMessage(std::current_exception());
        emit changed();
    }
}

QCoro::Task<void> PrintSheetModel::_restyle(TicketStyle style) {
    _style = style;
    // Choosing kitchen (1) and then full (2) leaves _styleAsked at 2, so kitchen's late answer
    // carries 1 and is dropped.
    const quint64 asked = ++_styleAsked;
    emit changed();
    const PrintSheetTurn turn{this, _opening};
    QPointer<PrintStation> station = _station;
    if (!station)
        co_return;
    QCoro::Task<Ticket> call = station->api().ticket(_table, _orderId, style, _app);
    std::function<void(QString)> show = [turn](QString text) {
        if (turn.model && turn.model->_opening == turn.opening)
            emit turn.model->snack(text);
    };
    std::optional<Ticket> ticket =
        co_await platform::runShowingError<Ticket>(std::move(call), std::move(show));
    // Only the answer of the latest choice is shown, so a slow earlier one never replaces it.
    if (!ticket || !turn.current() || asked != _styleAsked)
        co_return;
    _preview->show(std::move(*ticket), previewPaper());
    emit changed();
}

QCoro::Task<void> PrintSheetModel::_printOn(QString printerId) {
    if (_busy || !_printers)
        co_return;
    const auto printer = std::find_if(_printers->begin(), _printers->end(),
                                      [&](const PrinterSetup& p) { return p.id == printerId; });
    if (printer == _printers->end())
        co_return;
    // Copied out, since open() can reset _printers during the await and leave the iterator
    // dangling.
    const QString name = printer->name;
    QPointer<PrintStation> station = _station;
    if (!station)
        co_return;
    _busy = printerId;
    emit changed();
    const PrintSheetTurn turn{this, _opening};
    QCoro::Task<Json> call = station->api().order(_table, _orderId, printerId, _app);
    std::function<void(QString)> show = [turn](QString text) {
        if (turn.model && turn.model->_opening == turn.opening)
            emit turn.model->snack(text);
    };
    const std::optional<Json> answer =
        co_await platform::runShowingError<Json>(std::move(call), std::move(show));
    // A stale step must not reset _busy: close() or open() already did, and a newer opening may
    // have set it for its own print.
    if (!turn.current())
        co_return;
    _busy.reset();
    emit changed();
    if (!answer)
        co_return;
    if (station)
        platform::startGuarded(station.data(), station->_poke());
    const QString text =
        _words.say(QStringLiteral("Order #<n> sent to <name>."),
                   {{QStringLiteral("n"), QString::number(_orderId)}, {QStringLiteral("name"), name, true}});
    // Closed before sent(), so its handlers find the sheet already shut.
    close();
    emit sent(text);
}

} // namespace brenvik

#include "moc_print_sheet_model.cpp"
