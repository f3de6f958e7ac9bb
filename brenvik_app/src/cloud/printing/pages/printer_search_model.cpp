/*
 * Runs one printer search from opening to answer. run() opens the page and suspends on an answer
 * object in its own frame, while _look() gathers what the search stream reports in _found, which
 * the getters sort into printers and other devices whenever they are read. Choosing a tile turns
 * the found entry into a set-up, has the form confirm it and passes it to finish(), which closes
 * the page and wakes run(). _opening changes with each opening and closing, so a choice left over
 * from an earlier one cannot answer a later one.
 */
#include "brenvik_app/src/cloud/printing/pages/printer_search_model.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/cloud/printing/pages/dialog_answer.h"
#include "brenvik_app/src/cloud/printing/pages/printer_form_model.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/printer_kind.h"
#include "platform/async/start_guarded.h"

#include <QRandomGenerator>
#include <QSysInfo>

namespace brenvik {

namespace {

using harlune::PrinterLink;
using harlune::PrinterSetup;

using SearchAnswer = DialogAnswer<std::optional<PrinterSetup>>;

// Name and model are matched as one text, since either may be what tells the family. Without a
// model the text is the name and a space.
PrinterKind kindOfFound(const FoundPrinter& found) {
    return PrinterKind::of(found.name + QLatin1Char(' ') + found.model.value_or(QString()));
}

QVariantMap searchPill(const QString& label, const char* tone) {
    return {{QStringLiteral("label"), label}, {QStringLiteral("tone"), QString::fromLatin1(tone)}};
}

} // namespace

PrinterSearchModel::PrinterSearchModel(QObject* parent)
    : QObject(parent)
    , _deviceInfo(platformDeviceInfo())
    , _form(new PrinterFormModel(this)) {}

// Gives a waiting run() nothing, as otherwise its caller would stay suspended for good. The answer
// lives in the coroutine's frame and not in the page, so it can still be read when the page is
// gone.
PrinterSearchModel::~PrinterSearchModel() {
    SearchAnswer::giveTo(_waiting, std::nullopt);
}

void PrinterSearchModel::setWords(PrintingWords words) {
    _words = std::move(words);
    _form->setWords(_words);
    emit changed();
}

QObject* PrinterSearchModel::formObject() const {
    return _form;
}

QCoro::Task<std::optional<PrinterSetup>> PrinterSearchModel::run(PrinterDrivers& drivers, QString deviceId,
                                                                 std::chrono::milliseconds timeout) {
    // A page still open is ended with nothing first: _waiting holds a single waiter, and
    // overwriting it would leave the earlier caller waiting.
    if (_open)
        finish(std::nullopt);
    _drivers = &drivers;
    _deviceId = std::move(deviceId);
    _timeout = timeout;
    _showOthers = false;
    _open = true;
    // finish() bumps the number too. If this opening gets 1, going back makes it 2 and the next
    // opening 3, so a choice begun at 1 no longer matches.
    ++_opening;
    SearchAnswer answer;
    // Set before _look(), which emits changed(): a handler that goes back at once must already
    // find the waiter.
    _waiting = &answer;
    _look();
    co_await answer.wait();
    // Woken by finish() or by the page's destructor: only the answer is read from here on.
    std::optional<PrinterSetup> result = std::move(answer.result);
    co_return result;
}

void PrinterSearchModel::stopSearch() {
    // Destroying the stream ends the drivers' searches (the Bluetooth scan stops).
    _stream.reset();
}

void PrinterSearchModel::_look() {
    if (!_open || !_drivers)
        return;
    // The old stream goes before the list is cleared, so nothing it hears can land in the new list
    // or end the new search.
    stopSearch();
    _found.clear();
    _searching = true;
    _problem.reset();
    emit changed();
    _stream = _drivers->search(_timeout);
    PrinterSearchStream* stream = _stream.get();
    connect(stream, &PrinterSearchStream::found, this, [this](const FoundPrinter& printer) {
        _found.push_back(printer);
        emit changed();
    });
    connect(stream, &PrinterSearchStream::problem, this, [this](const QString& message) {
        _problem = message;
        emit changed();
    });
    connect(stream, &PrinterSearchStream::ended, this, [this] {
        if (!_open)
            return;
        _searching = false;
        emit changed();
    });
}

void PrinterSearchModel::lookAgain() {
    if (!_searching)
        _look();
}

void PrinterSearchModel::toggleOthers() {
    _showOthers = !_showOthers;
    emit changed();
}

// An unknown key does nothing, as when a tile from a list since discarded is tapped. _choose()
// gets its own copy of the entry, because a new look may clear _found while the form is open.
void PrinterSearchModel::choose(const QString& tileKey) {
    if (!_open)
        return;
    for (const FoundPrinter& found : _found) {
        if (QStringLiteral("found-") + found.key() == tileKey) {
            platform::startGuarded(this, _choose(found));
            return;
        }
    }
}

void PrinterSearchModel::back() {
    if (_open)
        finish(std::nullopt);
}

// The order matters: the page counts as closed and has a new _opening before the form is
// cancelled, so a _choose() woken by that sees the change and stops. The waiter is taken out of
// _waiting before it is woken, and waking it comes last, since the resumed caller may open the
// page again or destroy it.
void PrinterSearchModel::finish(std::optional<PrinterSetup> result) {
    stopSearch();
    _open = false;
    _searching = false;
    ++_opening;
    _form->cancel();
    QPointer<platform::Wakeup> waiting = std::exchange(_waiting, nullptr);
    emit changed();
    SearchAnswer::giveTo(waiting, std::move(result));
}

QCoro::Task<void> PrinterSearchModel::_choose(FoundPrinter found) {
    const quint64 opening = _opening;
    QString deviceName;
    if (found.link != PrinterLink::network)
        deviceName = thisDeviceName(_deviceInfo, _words.say(QStringLiteral("This device")));
    if (!_open || opening != _opening)
        co_return;
    Offer offer = offerFor(found, _words, _deviceId, deviceName);
    QPointer<PrinterSearchModel> self(this);
    std::optional<QString> notes = offer.notes.isEmpty() ? std::nullopt : std::optional<QString>(offer.notes);
    std::optional<PrinterSetup> confirmed =
        co_await _form->ask(std::move(offer.setup), true, std::move(notes));
    // Without a set-up the search stays as it was, with its list.
    if (!self || !confirmed || !_open || opening != _opening)
        co_return;
    finish(std::move(confirmed));
}

// What answers on the network is listed as a printer whatever its name. A Bluetooth device must be
// recognised as a receipt printer, or it goes to others(), so a found entry is in exactly one of
// the two lists.
bool PrinterSearchModel::listedAsPrinter(const FoundPrinter& found) const {
    return found.link == PrinterLink::network || kindOfFound(found).receipt;
}

QVariantMap PrinterSearchModel::tile(const FoundPrinter& found) const {
    const PrinterKind kind = kindOfFound(found);
    QVariantList pills;
    const QString label = kindLabel(_words, kind);
    if (!label.isEmpty())
        pills << searchPill(label, kind.receipt ? "green" : "neutral");
    if (kind.deliveryType)
        pills << searchPill(_words.say(QStringLiteral("Deliveroo / Uber Eats / Just Eat type")), "blue");
    return {
        {QStringLiteral("key"), QStringLiteral("found-") + found.key()},
        {QStringLiteral("icon"), found.link == PrinterLink::network ? QStringLiteral("printing_wifi")
                                                                    : QStringLiteral("printing_bluetooth")},
        {QStringLiteral("name"), found.name},
        {QStringLiteral("address"), found.address},
        {QStringLiteral("pills"), pills},
    };
}

QString PrinterSearchModel::statusText() const {
    return _searching
               ? _words.say(QStringLiteral("Looking on this Wi-Fi network and over Bluetooth… Make sure the "
                                           "printer is on, and near this device for Bluetooth."))
               : _words.say(
                     QStringLiteral("Done looking. Not there? Check it’s on and on the same Wi-Fi, then "
                                    "look again, or add it by its address."));
}

// Speaks only of entries that look like printers. After a search that heard just two unknown
// Bluetooth devices it says that no printers were found, while othersLabel() counts (2).
QString PrinterSearchModel::noneText() const {
    if (_searching)
        return QString();
    for (const FoundPrinter& found : _found) {
        if (listedAsPrinter(found))
            return QString();
    }
    return _words.say(QStringLiteral("No printers found."));
}

QVariantList PrinterSearchModel::printers() const {
    QVariantList out;
    for (const FoundPrinter& found : _found) {
        if (listedAsPrinter(found))
            out << tile(found);
    }
    return out;
}

QVariantList PrinterSearchModel::others() const {
    QVariantList out;
    for (const FoundPrinter& found : _found) {
        if (!listedAsPrinter(found))
            out << tile(found);
    }
    return out;
}

QString PrinterSearchModel::othersLabel() const {
    const qsizetype count = others().size();
    return count == 0 ? QString()
                      : _words.say(QStringLiteral("Other Bluetooth devices (<n>)"),
                                   {{QStringLiteral("n"), QString::number(count)}});
}

// Drawing below 2^30 keeps the number to at most six base-36 digits, as 36^6 is larger: 0 gives
// "p0" and 46655 gives "pzzz".
QString PrinterSearchModel::newPrinterId() {
    const quint32 n = QRandomGenerator::system()->bounded(quint32(1) << 30);
    return QStringLiteral("p") + QString::number(n, 36);
}

PrinterSearchModel::DeviceInfo PrinterSearchModel::platformDeviceInfo() {
    return [] {
        QVariantMap info;
        // A computer's own name is the one its owner gave it; the product name stands in without one.
        if (const QString host = QSysInfo::machineHostName(); !host.isEmpty())
            info.insert(QStringLiteral("name"), host);
        if (const QString product = QSysInfo::prettyProductName(); !product.isEmpty())
            info.insert(QStringLiteral("model"), product);
        return info;
    };
}

// An empty value counts as absent: with an empty "name" and "Shop tablet" as "model" the result is
// "Shop tablet". An unset function gives the fallback too.
QString PrinterSearchModel::thisDeviceName(const DeviceInfo& info, const QString& fallback) {
    if (!info)
        return fallback;
    try {
        const QVariantMap values = info();
        for (const char* key : {"name", "model", "computerName"}) {
            const QVariant value = values.value(QString::fromLatin1(key));
            if (value.isValid() && !value.isNull() && !value.toString().isEmpty())
                return value.toString();
        }
    } catch (...) {
        // The platform could not tell: the fallback names the device.
    }
    return fallback;
}

QString PrinterSearchModel::kindLabel(const PrintingWords& words, const PrinterKind& kind) {
    return kind.labelIn(words.wording());
}

// kind.label is compared with the English wording whatever language is shown, so the choice does
// not depend on the translation. Kinds other than the two picked out here use the note they carry,
// which may be none.
std::optional<QString> PrinterSearchModel::kindNote(const PrintingWords& words, const PrinterKind& kind) {
    const auto english = AppLocalizationsEnFallback::value();
    if (kind.label == QLatin1String("Star"))
        return words.wording().printerKindStarNote();
    if (kind.label == english->printerKindOffice())
        return words.wording().printerKindOfficeNote();
    return kind.noteIn(words.wording());
}

PrinterSearchModel::Offer PrinterSearchModel::offerFor(const FoundPrinter& found, const PrintingWords& words,
                                                       const QString& deviceId, const QString& deviceName) {
    const PrinterKind kind = kindOfFound(found);
    const bool network = found.link == PrinterLink::network;
    PrinterSetup setup;
    setup.id = newPrinterId();
    // What a search heard is outside text: it gets the same cleaning as a stored entry, twice, so that a cut
    // ending in a space reads back unchanged.
    const auto clean = [](const QString& text, int limit) {
        const QString once = PrinterSetup::cleanText(Json(text.toStdString()), limit);
        return PrinterSetup::cleanText(Json(once.toStdString()), limit);
    };
    // A recognised receipt printer gets a suggested name in the page's language; anything else
    // keeps its own, limited to 40 characters, the form's maxNameLength.
    if (kind.receipt)
        setup.name = words.say(kind.deliveryType ? QStringLiteral("Counter") : QStringLiteral("Kitchen"));
    else
        setup.name = clean(found.name, 40);
    setup.link = found.link;
    setup.address = found.address;
    // Only a Bluetooth printer that is not of the delivery type starts at 58 mm; a network
    // printer, or a Bluetooth one of the delivery type, starts at 80. The form can change it.
    setup.paper = !network && !kind.deliveryType ? 58 : 80;
    setup.autoPrint = true;
    setup.copies = 1;
    setup.style = harlune::TicketStyle::full;
    if (!network) {
        setup.device = deviceId;
        if (const QString name = clean(deviceName, 40); !name.isEmpty())
            setup.deviceName = name;
    }
    if (const QString model = clean(found.model.value_or(found.name), 40); !model.isEmpty())
        setup.model = model;

    QStringList notes;
    const auto add = [&notes](const std::optional<QString>& note) {
        if (note && !note->isEmpty())
            notes << *note;
    };
    if (kind.deliveryType) {
        add(words.say(
            QStringLiteral("This looks like the kind of printer Deliveroo, Uber Eats and Just Eat tablets "
                           "use: Brenvik can print on it too.")));
    }
    // This case and the next exclude each other by kind.receipt, so at most one note about the
    // family is added. A Bluetooth printer of the delivery type can thus have three notes:
    // delivery, family and keeping the app open.
    if (!kind.receipt && !kind.label.isEmpty())
        add(kindNote(words, kind));
    if (kind.receipt && kind.note)
        add(kindNote(words, kind));
    if (!network)
        add(words.say(
            QStringLiteral("A Bluetooth printer prints from this device: keep Brenvik open on it.")));
    return {std::move(setup), notes.join(QStringLiteral("\n\n"))};
}

} // namespace brenvik

#include "moc_printer_search_model.cpp"
