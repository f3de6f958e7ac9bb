/*
 * Lists the shop's printers and latest tickets and carries out changes to them. _setup holds the
 * last setup received; _load() refreshes it on a timer, _save() replaces it after a change, and
 * both hand the printers on to the station. Changes run as coroutines: finding or typing in a
 * printer leads through the form to _add(), then _save() and, if wanted, _test(). The page may be
 * gone when a wait ends, so the code after it looks at a guarded pointer before it touches a
 * member. _busy keeps saves apart, and _setupTurn keeps an old load from overwriting a newer
 * setup.
 */
#include "brenvik_app/src/cloud/printing/pages/printers_page_model.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/printing/pages/page_prompt_model.h"
#include "brenvik_app/src/cloud/printing/pages/printer_form_model.h"
#include "brenvik_app/src/cloud/printing/pages/printer_search_model.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/printing/print_timers.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/station_seams.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

#include <QVariantMap>

#include <algorithm>

namespace brenvik {

namespace {

using harlune::PrinterLink;
using harlune::PrinterSetup;

// The rows use `shown` and `enabled` for different things: Settings and Remove are not shown to
// someone who cannot manage printers, whereas Test print stays in sight but disabled. All three
// are disabled while a save runs.
QVariantMap pageButton(const QString& key, const QString& label, bool shown, bool enabled) {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("shown"), shown},
            {QStringLiteral("enabled"), enabled}};
}

// _add() learns from this whether its save went through, as _save() returns nothing and leaves the
// old setup in place when the call fails.
bool hasPrinterId(const std::vector<PrinterSetup>& printers, const QString& id) {
    return std::any_of(printers.begin(), printers.end(), [&](const PrinterSetup& p) { return p.id == id; });
}

} // namespace

PrintersPageModel::PrintersPageModel(PrintStation& station, Prefs prefs, bool canManage, PrintingWords words,
                                     Parts parts, QObject* parent)
    : QObject(parent)
    , _station(&station)
    , _prefs(std::move(prefs))
    , _canManage(canManage)
    , _words(std::move(words))
    , _parts(std::move(parts))
    , _form(new PrinterFormModel(this))
    , _search(new PrinterSearchModel(this))
    , _prompt(new PagePromptModel(this)) {
    // Parts left empty get the real timers. reloadTimer is a factory and not a timer because
    // open() makes a fresh one each time and close() destroys it.
    if (!_parts.reloadTimer)
        _parts.reloadTimer = [] { return std::make_unique<QtStationTimer>(); };
    if (!_parts.timers)
        _parts.timers = std::make_shared<EventLoopPrintTimers>();
    setWords(_words);
    // The page shows the station's view of things (served printers, last problem), so it follows it.
    _stationConnection = connect(&station, &platform::Notifier::changed, this, &PrintersPageModel::changed);
}

PrintersPageModel::~PrintersPageModel() = default;

void PrintersPageModel::setWords(PrintingWords words) {
    _words = std::move(words);
    _form->setWords(_words);
    _search->setWords(_words);
    _prompt->setWords(_words);
    emit changed();
}

QObject* PrintersPageModel::formObject() const {
    return _form;
}

QObject* PrintersPageModel::searchObject() const {
    return _search;
}

QObject* PrintersPageModel::promptObject() const {
    return _prompt;
}

QVariantMap PrintersPageModel::texts() const {
    const auto say = [this](const char* english) { return _words.say(QString::fromUtf8(english)); };
    return {
        {QStringLiteral("intro"),
         say("Orders print on these once they’re accepted: in the app, on the website, "
             "from a notification or by themselves. The website uses the same printers.")},
        {QStringLiteral("printOrders"), say("Print orders by themselves when they’re accepted")},
        {QStringLiteral("station"), say("This device prints them (keep Brenvik open on it)")},
        {QStringLiteral("find"), say("Find printers")},
        {QStringLiteral("address"), say("Add by address")},
        {QStringLiteral("latest"), say("Latest tickets")},
    };
}

// Also false once the station is gone, as _station is then null. Without drivers stationLine() and
// stationProblem() stay empty and setStationOn() does nothing.
bool PrintersPageModel::hasDrivers() const {
    return _station && !_station->drivers().drivers().empty();
}

bool PrintersPageModel::stationOn() const {
    return _prefs.printStationOn();
}

// Goes from the general case to the particular: no drivers, switched off, nothing served, then the
// names. servedPrinters() gives ids, so the names come from _setup: with p1 and p9 served and only
// p1 listed, as "Counter", the line names Counter alone.
QString PrintersPageModel::stationLine() const {
    if (!hasDrivers())
        return QString();
    if (!stationOn())
        return _words.say(
            QStringLiteral("Off: another device in the shop (a tablet, the counter’s phone) prints them."));
    const QStringList served = _station->servedPrinters();
    if (served.isEmpty() || !_setup)
        return _words.say(QStringLiteral("No printer here can be reached from this device yet."));
    QStringList names;
    for (const PrinterSetup& printer : _setup->printers) {
        if (served.contains(printer.id))
            names << printer.name;
    }
    if (names.isEmpty())
        return _words.say(QStringLiteral("No printer here can be reached from this device yet."));
    // The third value marks text that keeps its digits, so a printer called "Counter 2" is named
    // as it was entered.
    return _words.say(QStringLiteral("This device prints on <names>."),
                      {{QStringLiteral("names"), names.join(QStringLiteral(", ")), true}});
}

QString PrintersPageModel::stationProblem() const {
    if (!_station || !hasDrivers())
        return QString();
    const std::optional<QString> last = _station->lastError();
    return last ? _words.problem(*last) : QString();
}

// Counts 0 before the first load has answered. emptyText() stays blank at that point, so the page
// does not claim that there are no printers before it knows.
QString PrintersPageModel::heading() const {
    const int count = _setup ? int(_setup->printers.size()) : 0;
    return _words.say(QStringLiteral("Printers (<n>)"), {{QStringLiteral("n"), QString::number(count)}});
}

QString PrintersPageModel::emptyText() const {
    if (!_setup || !_setup->printers.empty())
        return QString();
    if (!_canManage)
        return _words.say(QStringLiteral("No printers yet. Ask the owner or a manager to add one."));
    if (hasDrivers()) {
        return _words.say(
            QStringLiteral("No printers yet. Turn the printer on, then Find printers: this device looks "
                           "on the Wi-Fi and over Bluetooth."));
    }
    return _words.say(
        QStringLiteral("No printers yet. A network printer can be added by its address here; to find "
                       "printers, or use a Bluetooth one, open Brenvik on a phone, tablet or computer "
                       "in the shop."));
}

QVariantList PrintersPageModel::printers() const {
    QVariantList out;
    if (!_setup || !_station)
        return out;
    const QStringList served = _station->servedPrinters();
    const QString deviceId = _station->deviceId();
    for (const PrinterSetup& printer : _setup->printers)
        out << printerRow(printer, served, deviceId);
    return out;
}

QVariantMap PrintersPageModel::printerRow(const PrinterSetup& printer, const QStringList& served,
                                          const QString& deviceId) const {
    const bool network = printer.link == PrinterLink::network;
    QStringList first;
    if (network) {
        first << _words.say(QStringLiteral("Wi-Fi / network · <address>"),
                            {{QStringLiteral("address"), printer.address, true}});
    } else {
        // The device's name is converted with the text; printer names and addresses keep their digits.
        QString who;
        // A recorded device equal to this one wins over the stored deviceName, so the person reads
        // "this device" and not its name. For another device without a stored name the general
        // wording is used.
        if (printer.device && *printer.device == deviceId) {
            who = _words.say(QStringLiteral("this device"));
        } else if (printer.deviceName) {
            who = *printer.deviceName;
        } else {
            who = _words.say(QStringLiteral("the device that added it"));
        }
        first << _words.say(QStringLiteral("Bluetooth · prints from <who>"), {{QStringLiteral("who"), who}});
    }
    // A model that repeats the name adds nothing and is left out. "Bluetooth printer" is a general
    // phrase and gets translated; any other model is shown as stored.
    if (printer.model && *printer.model != printer.name) {
        first << (*printer.model == QLatin1String("Bluetooth printer") ? _words.say(*printer.model)
                                                                       : *printer.model);
    }
    QStringList second;
    second << _words.say(printer.style == harlune::TicketStyle::kitchen ? QStringLiteral("Kitchen tickets")
                                                                        : QStringLiteral("Full receipts"));
    second << _words.say(printer.autoPrint ? QStringLiteral("prints orders once accepted")
                                           : QStringLiteral("only when asked"));
    if (printer.copies > 1)
        second << _words.say(QStringLiteral("<n> copies"),
                             {{QStringLiteral("n"), QString::number(printer.copies)}});
    // A Bluetooth printer added on device a and looked at on device b gets the hint, unless b's
    // station serves it. Without a recorded device the row cannot tell which one to keep open, so
    // it gives no hint.
    const bool otherDevice =
        !network && !served.contains(printer.id) && printer.device && *printer.device != deviceId;
    return {
        {QStringLiteral("id"), printer.id},
        {QStringLiteral("key"), QStringLiteral("printer-") + printer.id},
        {QStringLiteral("icon"),
         network ? QStringLiteral("printing_printer") : QStringLiteral("printing_bluetooth")},
        {QStringLiteral("name"), printer.name},
        {QStringLiteral("paper"),
         _words.say(QStringLiteral("<n> mm"), {{QStringLiteral("n"), QString::number(printer.paper)}})},
        {QStringLiteral("line"), _words.joined(first)},
        {QStringLiteral("details"), _words.joined(second)},
        {QStringLiteral("keepOpen"),
         otherDevice ? _words.say(QStringLiteral("Keep Brenvik open on that device for it to print."))
                     : QString()},
        {QStringLiteral("test"),
         pageButton(QStringLiteral("printer-test-") + printer.id, _words.say(QStringLiteral("Test print")),
                    true, _canManage && !_busy)},
        {QStringLiteral("edit"), pageButton(QStringLiteral("printer-edit-") + printer.id,
                                            _words.say(QStringLiteral("Settings")), _canManage, !_busy)},
        {QStringLiteral("remove"), pageButton(QStringLiteral("printer-remove-") + printer.id,
                                              _words.say(QStringLiteral("Remove")), _canManage, !_busy)},
    };
}

QVariantList PrintersPageModel::jobs() const {
    QVariantList out;
    if (!_setup)
        return out;
    const int count = std::min<int>(shownJobs, int(_setup->jobs.size()));
    for (int i = 0; i < count; ++i)
        out << jobRow(_setup->jobs[size_t(i)]);
    return out;
}

QVariantMap PrintersPageModel::jobRow(const PrintJob& job) const {
    QString time;
    // A job without a usable time gets an empty one. The digits are converted here because the
    // time does not pass through say(), which does that for the other texts.
    if (job.created && job.created->isValid()) {
        time = job.created->toLocalTime().toString(QStringLiteral("HH:mm"));
        if (_words.persianDigits())
            time = brenvik::persianDigits(time);
    }
    QStringList parts;
    parts << (job.order ? _words.say(QStringLiteral("Order #<n>"),
                                     {{QStringLiteral("n"), QString::number(*job.order)}})
                        : _words.say(QStringLiteral("Test page")));
    parts << job.printerName;
    if (job.reason == QLatin1String("auto"))
        parts << _words.say(QStringLiteral("by itself"));
    else if (job.by && !job.by->isEmpty())
        parts << *job.by;
    QString pill;
    QString tone;
    // `stuck` is looked at only when the job is not printed, failed or taken, so a taken job reads
    // "Printing" even with `stuck` set; a state not named here reads as waiting. The texts stay in
    // English until the end, where say() translates the chosen one.
    if (job.state == QLatin1String("printed")) {
        pill = QStringLiteral("Printed"), tone = QStringLiteral("green");
    } else if (job.state == QLatin1String("failed")) {
        pill = QStringLiteral("Didn’t print"), tone = QStringLiteral("red");
    } else if (job.state == QLatin1String("taken")) {
        pill = QStringLiteral("Printing"), tone = QStringLiteral("blue");
    } else if (job.stuck) {
        pill = QStringLiteral("Waiting: no device printing"), tone = QStringLiteral("red");
    } else {
        pill = QStringLiteral("Waiting"), tone = QStringLiteral("amber");
    }
    return {
        {QStringLiteral("id"), job.id},
        {QStringLiteral("key"), QStringLiteral("job-") + QString::number(job.id)},
        {QStringLiteral("time"), time},
        {QStringLiteral("line"), _words.joined(parts)},
        {QStringLiteral("error"), job.error ? _words.problem(*job.error) : QString()},
        {QStringLiteral("pill"), _words.say(pill)},
        {QStringLiteral("tone"), tone},
    };
}

// Hands out a copy: a dialog can stay open across a reload, which replaces _setup and would leave
// a reference into it dangling.
std::optional<PrinterSetup> PrintersPageModel::printerWithId(const QString& id) const {
    if (!_setup)
        return std::nullopt;
    for (const PrinterSetup& printer : _setup->printers) {
        if (printer.id == id)
            return printer;
    }
    return std::nullopt;
}

void PrintersPageModel::showSnack(const QString& text) {
    if (_shown)
        emit snack(text);
}

void PrintersPageModel::wakeStation() {
    if (_station)
        platform::startGuarded(_station.data(), _station->_poke());
}

// A second call is ignored, so an open page keeps its one reload timer. The first load is started
// directly and not left to the timer, so the page need not wait a whole reloadPeriod for its list.
void PrintersPageModel::open() {
    if (_shown)
        return;
    _shown = true;
    _reload = _parts.reloadTimer();
    _reload->start(reloadPeriod, [this] { platform::startGuarded(this, _load()); });
    platform::startGuarded(this, _load());
}

void PrintersPageModel::close() {
    if (!_shown)
        return;
    // Cleared before the dialogs are closed: the coroutines waiting on them wake with no answer
    // and must find the page closed, so that they end without a save or a message. It also makes a
    // second close() do nothing.
    _shown = false;
    if (_reload)
        _reload->stop();
    _reload.reset();
    _form->cancel();
    _prompt->dismiss();
    _search->back();
}

QCoro::Task<void> PrintersPageModel::_load() {
    if (!_station)
        co_return;
    // Each load takes a number, and a successful save bumps it as well. If load 4 is on its way
    // when a save makes the count 5, the answer of load 4 is dropped; otherwise the list would
    // jump back to its state before the save.
    const quint64 turn = ++_setupTurn;
    QPointer<PrintersPageModel> self(this);
    QPointer<PrintStation> station = _station;
    try {
        PrintSetup setup = co_await station->api().setup();
        // A save or a later load replaced the setup meanwhile: this answer is older than what shows.
        if (!self || !_shown || turn != _setupTurn)
            co_return;
        _setup = std::move(setup);
        _error.reset();
        if (station)
            station->usePrinters(_setup->printers);
        emit changed();
    } catch (...) {
        if (!self || !_shown)
            co_return;
        // Only the message is set: the setup loaded earlier stays, so a lost connection does not
        // empty the page.
        _error = platform::failureMessage(std::current_exception());
        emit changed();
    }
}

// Callers give std::nullopt for the part they leave alone. A printer change sends the whole list,
// edited from _setup, so two saves at once could undo each other; a second one is therefore
// dropped while _busy is set.
QCoro::Task<void> PrintersPageModel::_save(std::optional<std::vector<PrinterSetup>> printers,
                                           std::optional<bool> printOrders) {
    if (!_station || _busy)
        co_return;
    QPointer<PrintersPageModel> self(this);
    QPointer<PrintStation> station = _station;
    _busy = true;
    emit changed();
    QCoro::Task<PrintSetup> call = station->api().save(std::move(printers), printOrders);
    // Holds a guarded pointer and not `this`, as a failure may come in after the page is gone.
    std::function<void(QString)> show = [self](QString text) {
        if (self)
            self->showSnack(text);
    };
    std::optional<PrintSetup> saved =
        co_await platform::runShowingError<PrintSetup>(std::move(call), std::move(show));
    if (!self || !_shown)
        co_return;
    _busy = false;
    // Empty when the call failed: the old setup then stays. Otherwise the answer replaces it, and
    // the new turn makes a load still on its way count as outdated.
    if (saved) {
        ++_setupTurn;
        _setup = std::move(saved);
        _error.reset();
        if (station)
            station->usePrinters(_setup->printers);
    }
    emit changed();
}

void PrintersPageModel::setPrintOrders(bool value) {
    if (!_canManage || _busy || !_setup)
        return;
    platform::startGuarded(this, _save(std::nullopt, value));
}

// Does not ask for _canManage, since the choice is kept in _prefs and not in the shared setup. The
// station's listeners are told either way, but it is woken only when switched on.
void PrintersPageModel::setStationOn(bool value) {
    if (!hasDrivers())
        return;
    platform::startGuarded(this, _prefs.setPrintStationOn(value));
    if (_station)
        _station->notifyListeners();
    if (value)
        wakeStation();
    emit changed();
}

void PrintersPageModel::find() {
    // A loaded setup is required because _add() extends its list; without one the printer found
    // would be dropped after all the person's steps.
    if (showFind() && !_busy && _setup)
        platform::startGuarded(this, _find());
}

void PrintersPageModel::byAddress() {
    if (showAddress() && !_busy && _setup)
        platform::startGuarded(this, _byAddress());
}

void PrintersPageModel::test(const QString& printerId) {
    if (!_canManage || _busy)
        return;
    if (auto printer = printerWithId(printerId))
        platform::startGuarded(this, _test(std::move(*printer)));
}

void PrintersPageModel::settings(const QString& printerId) {
    if (!_canManage || _busy)
        return;
    if (auto printer = printerWithId(printerId))
        platform::startGuarded(this, _settings(std::move(*printer)));
}

void PrintersPageModel::remove(const QString& printerId) {
    if (!_canManage || _busy)
        return;
    if (auto printer = printerWithId(printerId))
        platform::startGuarded(this, _remove(std::move(*printer)));
}

QCoro::Task<void> PrintersPageModel::_find() {
    QPointer<PrintersPageModel> self(this);
    if (!_station)
        co_return;
    const QString deviceId = _station->deviceId();
    std::optional<PrinterSetup> chosen = co_await _search->run(_station->drivers(), deviceId, searchTimeout);
    if (!self || !_shown || !chosen)
        co_return;
    co_await _add(std::move(*chosen));
}

QCoro::Task<void> PrintersPageModel::_add(PrinterSetup printer) {
    if (!_setup)
        co_return;
    // The limit is checked against the list as it is now, since a reload may have lengthened it
    // while the search or the form was open.
    if (int(_setup->printers.size()) >= PrinterSetup::maxPrinters) {
        showSnack(
            _words.say(QStringLiteral("That’s the most printers a business can have: remove one first.")));
        co_return;
    }
    QPointer<PrintersPageModel> self(this);
    std::vector<PrinterSetup> list = _setup->printers;
    list.push_back(printer);
    co_await _save(std::move(list), std::nullopt);
    // The id in the setup that came back is the proof that the save worked; asking about a test
    // page would make no sense otherwise.
    if (!self || !_shown || !_setup || !hasPrinterId(_setup->printers, printer.id))
        co_return;
    const QString title =
        _words.say(QStringLiteral("<name> is connected"), {{QStringLiteral("name"), printer.name, true}});
    QString body = _words.say(QStringLiteral("Print a test page to check it?"));
    QString yes = _words.say(QStringLiteral("Print a test"));
    std::optional<QString> no = _words.say(QStringLiteral("Not now"));
    const bool wantsTest = co_await _prompt->confirm(title, std::move(body), std::move(yes), std::move(no));
    if (!self || !_shown || !wantsTest)
        co_return;
    co_await _test(std::move(printer));
}

QCoro::Task<void> PrintersPageModel::_test(PrinterSetup printer) {
    if (!_station)
        co_return;
    QPointer<PrintersPageModel> self(this);
    QCoro::Task<Json> call = _station->api().test(printer.id);
    std::function<void(QString)> show = [self](QString text) {
        if (self)
            self->showSnack(text);
    };
    std::optional<Json> sent = co_await platform::runShowingError<Json>(std::move(call), std::move(show));
    // _shown is not asked here: the job is already sent, so the station is woken even if the page
    // was closed meanwhile, and showSnack() stays silent by itself.
    if (!self || !sent)
        co_return;
    wakeStation();
    showSnack(_words.say(QStringLiteral("Test page sent to <name>."),
                         {{QStringLiteral("name"), printer.name, true}}));
    // One more load once the job had time to show under the latest tickets.
    _parts.timers->start(afterTestWait, this, [this] {
        // Asked when the timer fires, as the page may have been closed during the wait.
        if (_shown)
            platform::startGuarded(this, _load());
    });
}

QCoro::Task<void> PrintersPageModel::_settings(PrinterSetup printer) {
    QPointer<PrintersPageModel> self(this);
    std::optional<PrinterSetup> changedPrinter = co_await _form->ask(printer);
    if (!self || !_shown || !changedPrinter || !_setup)
        co_return;
    // Taken from _setup after the form, so changes loaded meanwhile are kept. The entry is
    // replaced in place by id, which keeps the order; if it was removed meanwhile nothing matches
    // and it does not come back.
    std::vector<PrinterSetup> list = _setup->printers;
    for (PrinterSetup& entry : list) {
        if (entry.id == changedPrinter->id)
            entry = *changedPrinter;
    }
    co_await _save(std::move(list), std::nullopt);
}

QCoro::Task<void> PrintersPageModel::_remove(PrinterSetup printer) {
    QPointer<PrintersPageModel> self(this);
    const QString title =
        _words.say(QStringLiteral("Remove <name>?"), {{QStringLiteral("name"), printer.name, true}});
    QString body =
        _words.say(QStringLiteral("Orders won’t print on it any more, from the app or the website."));
    QString remove = _words.say(QStringLiteral("Remove"));
    QString yesKey = QStringLiteral("printer-remove-yes");
    const bool yes = co_await _prompt->confirm(title, std::move(body), std::move(remove), std::nullopt, true,
                                               std::move(yesKey));
    if (!self || !_shown || !yes || !_setup)
        co_return;
    std::vector<PrinterSetup> list = _setup->printers;
    // remove_if only moves the kept entries to the front and erase cuts off the rest: p1, p2, p3
    // without p2 becomes p1, p3. An id no longer listed leaves the list as it is.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const PrinterSetup& p) { return p.id == printer.id; }),
        list.end());
    co_await _save(std::move(list), std::nullopt);
}

QCoro::Task<void> PrintersPageModel::_byAddress() {
    QPointer<PrintersPageModel> self(this);
    QString title = _words.say(QStringLiteral("The printer’s address"));
    QString hint = _words.say(QStringLiteral(
        "e.g. 192.168.1.50 (printed on its settings page: hold the feed button while turning it on)"));
    QString next = _words.say(QStringLiteral("Next"));
    QString fieldKey = QStringLiteral("printer-address");
    std::optional<QString> typed = co_await _prompt->askText(std::move(title), std::move(hint),
                                                             std::move(next), 80, std::move(fieldKey));
    if (!self || !_shown || !typed)
        co_return;
    // Spaces around a typed or pasted address are dropped before it is checked and stored. An
    // address that does not fit ends the whole step with a message, so the person starts again
    // from the button.
    const QString address = typed->trimmed();
    if (!PrinterSetup::addressFits(PrinterLink::network, address)) {
        showSnack(
            _words.say(QStringLiteral("That isn’t an address like 192.168.1.50 or 192.168.1.50:9100.")));
        co_return;
    }
    // Paper, copies and style start as they do for a network printer found by the search. No
    // device is recorded, as a network printer is not tied to the one that added it.
    PrinterSetup printer;
    printer.id = PrinterSearchModel::newPrinterId();
    printer.name = _words.say(QStringLiteral("Counter"));
    printer.link = PrinterLink::network;
    printer.address = address;
    printer.paper = 80;
    printer.autoPrint = true;
    printer.copies = 1;
    printer.style = harlune::TicketStyle::full;
    std::optional<PrinterSetup> confirmed = co_await _form->ask(printer, true);
    if (!self || !_shown || !confirmed)
        co_return;
    co_await _add(std::move(*confirmed));
}

} // namespace brenvik

#include "moc_printers_page_model.cpp"
