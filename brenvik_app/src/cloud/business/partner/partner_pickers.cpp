/*
 * Backs two pickers that look businesses up in public registers and turn the matches into rows,
 * words and pick reports for a host view. In both, an input change raises a serial, a coroutine
 * asks the API under a timeout, and its answer is stored if the serial is still the latest. The
 * company picker waits for a pause in typing first; the premises picker asks at once, but not
 * before `start()`. Stored state holds raw register values, and the readers build texts from it in
 * the current wording, so a new wording needs no new search. A pick is reported to the host
 * through a callback and then a signal, and leaves the selection for the host to set.
 */
#include "brenvik_app/src/cloud/business/partner/partner_pickers.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/with_timeout.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

namespace brenvik {

namespace {
namespace partner_picker_parts {

// Both Persian wordings share one set of words; "faDigits" additionally turns digits Persian,
// which `inDigits` does.
bool persian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// A value from the register inside a Persian line keeps its own direction and its own digits.
QString isolatedValue(const QString& wording, const QString& value) {
    // A left-to-right line needs no marks, so the value goes in bare.
    if (!persian(wording))
        return value;
    // The span marks go round the value here so that the later `inDigits` pass over the whole line
    // leaves, say, a company number in the digits the register uses.
    const QString kept = wording == u"faDigits" ? QString(QChar(spanOpen)) + value + QChar(spanClose) : value;
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without the pair, the
    // right-to-left line could reorder the parts of a postcode or a date.
    return QStringLiteral("\u2066") + kept + QStringLiteral("\u2069");
}

QString inDigits(const QString& wording, const QString& text) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// Skips empty parts before joining, so that "a", "" and "b" give one separator between a and b,
// not two in a row.
QString joined(const QString& wording, const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' '));
}

// Built on first use and kept. Each entry holds the English text first, then the Persian one.
// "failed" and "since" end in a space because a value is appended straight after them.
const WordTable& companyWords() {
    static const WordTable table{
        {QStringLiteral("unavailable"),
         {u"The Companies House search isn’t available right now. Carry on with the name: you can add the "
          u"company number later.",
          u"جست\u200Cوجوی Companies House الان در دسترس نیست. با همین نام ادامه دهید: شمارهٔ ثبت شرکت را بعداً "
          u"می\u200Cتوانید اضافه کنید."}},
        {QStringLiteral("failed"), {u"Couldn’t look it up: ", u"جست\u200Cوجو انجام نشد: "}},
        {QStringLiteral("nothingFound"),
         {u"No company found. Try its name, number, postcode or registered address.",
          u"شرکتی پیدا نشد. نام، شماره، کد پستی یا نشانی ثبت\u200Cشدهٔ آن را امتحان کنید."}},
        {QStringLiteral("heading"),
         {u"Is it one of these? (Companies House)", u"یکی از اینهاست؟ (Companies House)"}},
        {QStringLiteral("notCompany"),
         {u"My business isn’t a company (sole trader or partnership)",
          u"کسب\u200Cوکار من شرکت نیست (شخصی یا شراکتی)"}},
        {QStringLiteral("since"), {u"since ", u"از "}},
        {QStringLiteral("closed"),
         {u"Dissolved or closed: it can’t be used to trade.",
          u"منحل یا بسته شده: نمی\u200Cتوان با آن فعالیت تجاری کرد."}},
    };
    return table;
}

// "failedOpen" and "failedClose" are two halves of one sentence: `failure()` puts the error text
// between them, inside the brackets.
const WordTable& premisesWords() {
    static const WordTable table{
        {QStringLiteral("failedOpen"),
         {u"Couldn’t look the ratings up just now (", u"الان نتوانستیم رتبه\u200Cها را پیدا کنیم ("}},
        {QStringLiteral("failedClose"), {u").", u")."}},
        {QStringLiteral("nothingFound"),
         {u"No food hygiene rating found at this postcode with that name.",
          u"برای این کد پستی و نام، رتبهٔ بهداشت غذایی پیدا نشد."}},
        {QStringLiteral("inspected"), {u"inspected ", u"بازرسی\u200Cشده در "}},
        {QStringLiteral("notListed"),
         {u"Not listed yet (a new business)", u"هنوز ثبت نشده (کسب\u200Cوکار تازه)"}},
        {QStringLiteral("noRating"), {u"No rating yet", u"هنوز امتیازی ثبت نشده"}},
        {QStringLiteral("awaiting"), {u"Awaiting inspection", u"در انتظار بازرسی"}},
        {QStringLiteral("exempt"), {u"Exempt", u"معاف"}},
        {QStringLiteral("rated"), {u"Rated ", u"رتبهٔ "}},
    };
    return table;
}

QString companyWord(const QString& wording, const char* name) {
    return twinText(companyWords(), QString::fromLatin1(name), wording);
}

QString premisesWord(const QString& wording, const char* name) {
    return twinText(premisesWords(), QString::fromLatin1(name), wording);
}

// An API given directly wins over the session's. The result is null when there is neither, or when
// the session has been destroyed; both searches turn that into an ordinary failure.
ControlApi* apiOf(ControlApi* given, const QPointer<CloudSession>& session) {
    if (given)
        return given;
    return session ? &session->api() : nullptr;
}

// The fields a QML host receives with `picked`. A missing date keeps its key and carries an
// invalid QVariant. The values are raw, not passed through `registerText`, so that the number
// still matches the register's.
QVariantMap companyFields(const CompanyMatch& match) {
    return QVariantMap{{QStringLiteral("number"), match.number},
                       {QStringLiteral("name"), match.name},
                       {QStringLiteral("status"), match.status},
                       {QStringLiteral("postcode"), match.postcode},
                       {QStringLiteral("incorporatedOn"),
                        match.incorporatedOn ? QVariant(*match.incorporatedOn) : QVariant()},
                       {QStringLiteral("closed"), match.closed}};
}

QVariantMap premisesFields(const PremisesMatch& match) {
    return QVariantMap{
        {QStringLiteral("fhrsId"), match.fhrsId},
        {QStringLiteral("name"), match.name},
        {QStringLiteral("address"), match.address},
        {QStringLiteral("rating"), match.rating},
        {QStringLiteral("localAuthority"), match.localAuthority},
        {QStringLiteral("ratingDate"), match.ratingDate ? QVariant(*match.ratingDate) : QVariant()}};
}

} // namespace partner_picker_parts
} // namespace

// Known ratings become words: "" gives "No rating yet" and "5" gives "Rated 5".
QString ratingText(const QString& wording, const QString& rating) {
    using partner_picker_parts::premisesWord;
    if (rating.isEmpty())
        return premisesWord(wording, "noRating");
    if (rating == u"AwaitingInspection")
        return premisesWord(wording, "awaiting");
    if (rating == u"Exempt")
        return premisesWord(wording, "exempt");
    // One ASCII digit is required: "5" is a score, while "10" or another word falls through and is
    // returned as it came.
    if (rating.size() == 1 && rating.at(0) >= u'0' && rating.at(0) <= u'9')
        return partner_picker_parts::inDigits(wording, premisesWord(wording, "rated") + rating);
    return rating;
}

// Has to run before `isolatedValue`, as the rows do it: run afterwards, it would strip the isolate
// marks added there as well.
QString registerText(const QString& text) {
    // Static, so the pattern is compiled once and not for each field of each row.
    static const QRegularExpression controls(QStringLiteral("[\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return QString(text).remove(controls);
}

// ---- CompanyPickerState

CompanyPickerState::CompanyPickerState(QObject* parent)
    : platform::Notifier(parent) {}

CompanyPickerState::~CompanyPickerState() {
    // Leaving: a pending wait never fires, and a search still on its way finds a newer serial.
    ++_serial;
    disconnect(_listening);
    cancelTimer();
}

QObject* CompanyPickerState::sessionObject() const {
    return _session.data();
}

void CompanyPickerState::setSessionObject(QObject* session) {
    // An object of another type casts to null and so clears the session. A change here starts no
    // search; the next one picks up the new API.
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    _session = given;
    notifyListeners();
}

void CompanyPickerState::setController(harlune::ui::TextController* controller) {
    if (controller == _controller)
        return;
    // Drops the old input's connection first, otherwise typing there would still reach `typed()`,
    // which reads the new controller.
    disconnect(_listening);
    _controller = controller;
    // The text the input already holds is not searched now: its next change report compares it.
    if (controller)
        _listening =
            connect(controller, &harlune::ui::TextController::textChanged, this, [this] { typed(); });
    notifyListeners();
}

void CompanyPickerState::setTimers(QObject* timers) {
    auto* given = qobject_cast<platform::ClockTimers*>(timers);
    if (given == _timers)
        return;
    // Must come before the assignment: the pending id belongs to the old timers, and
    // `clockTimers()` would afterwards hand the cancel to the new ones.
    cancelTimer();
    _timers = given;
    notifyListeners();
}

// Rows, words and the problem line are composed when read, so telling the views is enough to have
// them in the new language.
void CompanyPickerState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    notifyListeners();
}

void CompanyPickerState::setSelected(const QString& number) {
    if (number == _selected)
        return;
    _selected = number;
    notifyListeners();
}

// The host's timers when set and still alive; otherwise a system clock set made on first need and
// kept for later calls.
platform::ClockTimers& CompanyPickerState::clockTimers() {
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void CompanyPickerState::cancelTimer() {
    if (_timer) {
        clockTimers().cancel(*_timer);
        // Forgetting the id makes a second cancel a no-op.
        _timer.reset();
    }
}

QString CompanyPickerState::problem() const {
    // A search sets at most one of the two states: the register being unavailable has its fixed
    // sentence, while other failures append their own text to "Couldn’t look it up: ".
    if (_unavailable)
        return partner_picker_parts::companyWord(_wording, "unavailable");
    if (_failure)
        return partner_picker_parts::companyWord(_wording, "failed") + *_failure;
    return {};
}

QVariantList CompanyPickerState::rows() const {
    using namespace partner_picker_parts;
    QVariantList out;
    if (!_results)
        return out;
    for (const CompanyMatch& match : *_results) {
        // The empty check matters: with nothing selected, a match that has an empty number would
        // otherwise count as chosen.
        const bool chosen = !_selected.isEmpty() && match.number == _selected;
        QStringList parts{isolatedValue(_wording, registerText(match.number)),
                          isolatedValue(_wording, registerText(match.status)),
                          isolatedValue(_wording, registerText(match.postcode))};
        if (match.incorporatedOn)
            parts << companyWord(_wording, "since") +
                         isolatedValue(_wording, registerText(*match.incorporatedOn));
        // Digits are converted after joining, over the whole line; the span marks from
        // `isolatedValue` are what exempt the register's values.
        QString line = inDigits(_wording, joined(_wording, parts));
        if (match.closed)
            line += QLatin1Char('\n') + companyWord(_wording, "closed");
        // The key and number stay raw as identifiers, while the title and line are cleaned for
        // display. For the icon, chosen wins over closed.
        out.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("company-") + match.number},
                               {QStringLiteral("number"), match.number},
                               {QStringLiteral("title"), registerText(match.name)},
                               {QStringLiteral("line"), line},
                               {QStringLiteral("closed"), match.closed},
                               {QStringLiteral("chosen"), chosen},
                               {QStringLiteral("icon"), chosen         ? QStringLiteral("check_circle")
                                                        : match.closed ? QStringLiteral("block")
                                                                       : QStringLiteral("store")}});
    }
    return out;
}

QVariantMap CompanyPickerState::words() const {
    return twinWords(
        partner_picker_parts::companyWords(),
        {QStringLiteral("nothingFound"), QStringLiteral("heading"), QStringLiteral("notCompany")}, _wording);
}

// Turns a change report into a delayed search. With the default wait, "abc" starts a 450 ms timer;
// "abcd" within that time cancels it and starts another; going back to "ab" clears the list and
// starts none.
void CompanyPickerState::typed() {
    const QString text = _controller ? platform::fields::trimmed(_controller->text()) : QString();
    // Compares trimmed text, so moving the cursor or adding a space at the end keeps the list and
    // any search under way.
    if (text == _query)
        return;
    cancelTimer();
    // Whatever is on its way now answers an older text.
    const quint64 serial = ++_serial;
    _query = text;
    _results.reset();
    _failure.reset();
    _unavailable = false;
    _searching = false;
    if (text.size() >= shortestQuery)
        _timer = clockTimers().start(_debounce, [this, text, serial] {
            // The timer has fired, so its id is dropped before the search starts; `cancelTimer`
            // must not cancel a spent id.
            _timer.reset();
            platform::startGuarded(this, search(text, serial));
        });
    notifyListeners();
}

// Takes its arguments by value because the coroutine outlives the timer callback that started it.
QCoro::Task<void> CompanyPickerState::search(QString query, quint64 serial) {
    ControlApi* api = partner_picker_parts::apiOf(_api, _session);
    if (serial != _serial)
        co_return;
    _searching = true;
    _failure.reset();
    _unavailable = false;
    _query = query;
    notifyListeners();
    const QPointer<CompanyPickerState> self(this);
    std::optional<std::vector<CompanyMatch>> found;
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that a missing API takes the same path as a failed request and
        // shows a sentence.
        if (!api)
            throw ApiException(0, QStringLiteral("client_error"),
                               transportMessage(QStringLiteral("client_error")));
        auto asking = searchCompanies(*api, query);
        found = co_await platform::withTimeout(std::move(asking), _lookupTimeout,
                                               QStringLiteral("The company search"));
    } catch (...) {
        failure = std::current_exception();
    }
    // The picker may have been destroyed or the text changed during the wait. `self` is tested
    // first, since `_serial` is a member and cannot be read once the picker is gone. An overtaken
    // search leaves `_searching` alone, as `typed()` has already reset it.
    if (!self || serial != _serial)
        co_return;
    if (found) {
        _results = std::move(found);
    } else {
        // Rethrown to read the error code: "source_unavailable" becomes the muted notice, and
        // whatever else was thrown is worded by `apiErrorText` below.
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& error) {
            _unavailable = error.code() == u"source_unavailable";
        } catch (...) {
        }
        if (!_unavailable)
            _failure = apiErrorText(failure);
    }
    _searching = false;
    notifyListeners();
}

void CompanyPickerState::pick(int row) {
    // The row number comes from the view and may refer to a list that has since been cleared or
    // shortened.
    if (!_results || row < 0 || row >= int(_results->size()))
        return;
    // A copy, not a reference: the callback may change the host's input, which clears `_results`
    // before the signal is emitted.
    const CompanyMatch match = _results->at(std::size_t(row));
    if (match.closed)
        return;
    if (_onPicked)
        _onPicked(match);
    emit picked(partner_picker_parts::companyFields(match));
}

void CompanyPickerState::notCompany() {
    if (_onNotCompany)
        _onNotCompany();
    emit notACompany();
}

// ---- PremisesPickerState

PremisesPickerState::PremisesPickerState(QObject* parent)
    : platform::Notifier(parent) {}

PremisesPickerState::~PremisesPickerState() {
    ++_serial;
}

QObject* PremisesPickerState::sessionObject() const {
    return _session.data();
}

void PremisesPickerState::setSessionObject(QObject* session) {
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    _session = given;
    notifyListeners();
}

// No notification here, because `refind()` notifies on each of its paths. The raw text is
// compared, so an added space does run the search again.
void PremisesPickerState::setName(const QString& name) {
    if (name == _name)
        return;
    _name = name;
    refind();
}

void PremisesPickerState::setPostcode(const QString& postcode) {
    if (postcode == _postcode)
        return;
    _postcode = postcode;
    refind();
}

void PremisesPickerState::setSelected(std::optional<qint64> id) {
    if (id == _selected)
        return;
    _selected = id;
    notifyListeners();
}

QVariant PremisesPickerState::selectedValue() const {
    return _selected ? QVariant(*_selected) : QVariant();
}

// Undefined, null and values that are not numbers all mean no selection. The null check is needed
// besides `ok`, since a null variant of a number type converts to 0 without an error.
void PremisesPickerState::setSelectedValue(const QVariant& id) {
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    setSelected(id.isValid() && !id.isNull() && ok ? std::optional<qint64>(number) : std::nullopt);
}

void PremisesPickerState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    notifyListeners();
}

QString PremisesPickerState::failure() const {
    // An older error is hidden while a new search runs, though it is kept until that search ends.
    if (!_failure || _running)
        return {};
    return partner_picker_parts::premisesWord(_wording, "failedOpen") + *_failure +
           partner_picker_parts::premisesWord(_wording, "failedClose");
}

QVariantList PremisesPickerState::rows() const {
    using namespace partner_picker_parts;
    QVariantList out;
    if (!_results)
        return out;
    for (const PremisesMatch& match : *_results) {
        // Tests the optional itself, so an id of 0 can be chosen like any other.
        const bool chosen = _selected && *_selected == match.fhrsId;
        QStringList parts{isolatedValue(_wording, registerText(match.address)),
                          ratingText(_wording, match.rating)};
        if (match.ratingDate)
            parts << premisesWord(_wording, "inspected") +
                         isolatedValue(_wording, registerText(*match.ratingDate));
        parts << isolatedValue(_wording, registerText(match.localAuthority));
        out.append(
            QVariantMap{{QStringLiteral("key"), QStringLiteral("premises-") + QString::number(match.fhrsId)},
                        {QStringLiteral("id"), match.fhrsId},
                        {QStringLiteral("title"), registerText(match.name)},
                        {QStringLiteral("line"), inDigits(_wording, joined(_wording, parts))},
                        {QStringLiteral("chosen"), chosen},
                        {QStringLiteral("icon"),
                         chosen ? QStringLiteral("check_circle") : QStringLiteral("storefront")}});
    }
    return out;
}

QVariantMap PremisesPickerState::words() const {
    return twinWords(partner_picker_parts::premisesWords(),
                     {QStringLiteral("nothingFound"), QStringLiteral("notListed")}, _wording);
}

// Until this call the setters merely store and notify, so a view can set the name and the postcode
// one after the other without a search for a half-filled pair. Later calls do nothing.
void PremisesPickerState::start() {
    if (_started)
        return;
    _started = true;
    refind();
}

void PremisesPickerState::refind() {
    if (!_started) {
        notifyListeners();
        return;
    }
    // Raised before the length check, so that input which has become too short also discards an
    // answer still on its way.
    const quint64 serial = ++_serial;
    const QString name = platform::fields::trimmed(_name);
    const QString postcode = platform::fields::trimmed(_postcode);
    if (name.size() < shortestPart || postcode.size() < shortestPart) {
        // Nothing to ask the register: no match at once.
        _running = false;
        _failure.reset();
        // An empty list, not an absent one: `nothingFound()` becomes true and `loading()` stays
        // false.
        _results = std::vector<PremisesMatch>{};
        notifyListeners();
        return;
    }
    // `_results` is left as it is, which keeps the previous matches visible; `loading()` is
    // therefore true only when there are none to show.
    _running = true;
    notifyListeners();
    platform::startGuarded(this, find(name, postcode, serial));
}

QCoro::Task<void> PremisesPickerState::find(QString name, QString postcode, quint64 serial) {
    ControlApi* api = partner_picker_parts::apiOf(_api, _session);
    const QPointer<PremisesPickerState> self(this);
    std::optional<std::vector<PremisesMatch>> found;
    std::exception_ptr failure;
    try {
        if (!api)
            throw ApiException(0, QStringLiteral("client_error"),
                               transportMessage(QStringLiteral("client_error")));
        auto asking = searchPremises(*api, name, postcode);
        found = co_await platform::withTimeout(std::move(asking), _lookupTimeout,
                                               QStringLiteral("The rating search"));
    } catch (...) {
        failure = std::current_exception();
    }
    // An overtaken search must not clear `_running`, which by now describes the newer one.
    if (!self || serial != _serial)
        co_return;
    _running = false;
    if (found) {
        _results = std::move(found);
        _failure.reset();
    } else {
        // A failure removes the earlier matches too, so old rows do not stand beside the error.
        _results.reset();
        _failure = apiErrorText(failure);
    }
    notifyListeners();
}

void PremisesPickerState::pick(int row) {
    if (!_results || row < 0 || row >= int(_results->size()))
        return;
    // Copied for the same reason as in the company picker: a callback that sets the name or
    // postcode can replace `_results`.
    const PremisesMatch match = _results->at(std::size_t(row));
    if (_onPicked)
        _onPicked(match);
    emit picked(partner_picker_parts::premisesFields(match));
}

// Shares the callback with `pick`; `nullopt` tells the host that the business has no entry to
// choose.
void PremisesPickerState::notListed() {
    if (_onPicked)
        _onPicked(std::nullopt);
    emit picked(QVariantMap());
}

} // namespace brenvik

#include "moc_partner_pickers.cpp"
