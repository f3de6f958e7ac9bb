/*
 * Drives the dialog that turns two-step verification on: choose ways, confirm each chosen way in
 * turn, pick the protected areas, then a closing summary. _step and _index hold the place, _chosen
 * and _confirmed the ways, and _settings the newest settings the cloud answered with. Cloud calls
 * go through _run, which admits one at a time, and their callers check after the await that the
 * state still exists. Ways are confirmed at the cloud one by one, but the enabled flag goes out
 * only in _finish.
 */
#include "brenvik_app/src/cloud/account/two_step/two_step_wizard.h"

#include "brenvik_app/src/cloud/account/two_step/two_step_requests.h"
#include "brenvik_app/src/cloud/account/two_step/two_step_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"
#include "brenvik_app/src/cloud/sign_in/stepup_texts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

// The order here is the order of the cards and of the set-up pages, because _chosen is only asked
// whether it contains a way.
const QStringList allMethods{QStringLiteral("totp"), QStringLiteral("sms"), QStringLiteral("email")};
const QString wizardAlwaysOn = QStringLiteral("security");

} // namespace

// The session may be null: the country then falls back to GB, and _run refuses every call. The
// three code inputs are children of this object, so they are deleted with it, and submitting one
// runs the matching confirm method.
TwoStepWizardState::TwoStepWizardState(CloudSession* session, StepUpSettings settings, QString wording,
                                       QObject* parent)
    : QObject(parent)
    , _session(session)
    , _settings(std::move(settings))
    , _wording(std::move(wording))
    , _totpCode(new SixDigitInput(this))
    , _phoneCode(new SixDigitInput(this))
    , _emailCode(new SixDigitInput(this)) {
    _country = session && session->workspace() ? session->workspace()->country : QStringLiteral("GB");
    _phone.setText(_country == u"IR" ? QStringLiteral("+98 ") : QStringLiteral("+44 "));
    // Areas the settings already have are kept as the starting selection; the four defaults are
    // used only when there are none.
    if (!_settings.areas.isEmpty()) {
        for (const QString& area : _settings.areas)
            _areas.insert(area);
    } else {
        for (const char* area : {"payments", "transactions", "billing", "team"})
            _areas.insert(QString::fromLatin1(area));
    }
    // Added after both branches and refused by setArea, so this area stays selected for as long as
    // the wizard lives.
    _areas.insert(wizardAlwaysOn);
    connect(_totpCode, &SixDigitInput::submitted, this, &TwoStepWizardState::confirmTotp);
    connect(_phoneCode, &SixDigitInput::submitted, this, &TwoStepWizardState::confirmPhone);
    connect(_emailCode, &SixDigitInput::submitted, this, &TwoStepWizardState::confirmEmail);
}

QString TwoStepWizardState::word(const QString& name) const {
    return two_step_texts::word(name, _wording);
}

// _index points into this list, which is rebuilt on every call. It stays valid because
// toggleMethod changes _chosen only on the choose page; a change during set-up could make the same
// index mean another way.
QStringList TwoStepWizardState::_methods() const {
    QStringList methods;
    for (const QString& method : allMethods) {
        if (_chosen.contains(method))
            methods.append(method);
    }
    return methods;
}

QString TwoStepWizardState::step() const {
    switch (_step) {
    case Step::choose:
        return QStringLiteral("choose");
    case Step::setUp:
        return QStringLiteral("setUp");
    case Step::areas:
        return QStringLiteral("areas");
    case Step::done:
        return QStringLiteral("done");
    }
    return {};
}

QString TwoStepWizardState::method() const {
    const QStringList methods = _methods();
    if (_step != Step::setUp || _index < 0 || _index >= methods.size())
        return {};
    return methods[_index];
}

QString TwoStepWizardState::eyebrow() const {
    switch (_step) {
    case Step::choose:
        return word(QStringLiteral("step1"));
    // One chosen way reads "Step 2 of 3"; with two ways, _index 0 gives "Step 2 of 3 · 1 of 2",
    // the count starting at one for the reader.
    case Step::setUp: {
        const qsizetype count = _methods().size();
        if (count <= 1)
            return word(QStringLiteral("step2"));
        return two_step_texts::word(QStringLiteral("step2of"), _wording,
                                    {QString::number(_index + 1), QString::number(count)});
    }
    case Step::areas:
        return word(QStringLiteral("step3"));
    case Step::done:
        return word(QStringLiteral("done"));
    }
    return {};
}

QString TwoStepWizardState::title() const {
    switch (_step) {
    case Step::choose:
        return word(QStringLiteral("chooseTitle"));
    case Step::setUp:
        return two_step_texts::word(QStringLiteral("setUpWay"), _wording,
                                    {two_step_texts::stepUpMethodLabel(method(), _wording)});
    case Step::areas:
        return word(QStringLiteral("areasTitle"));
    case Step::done:
        return word(QStringLiteral("doneTitle"));
    }
    return {};
}

// A way is ready when it was confirmed in this wizard or, for totp and sms, when the settings show
// it was set up before. Email has no such earlier state, so it has to be confirmed here.
bool TwoStepWizardState::ready() const {
    const QString way = method();
    if (way.isEmpty())
        return false;
    if (_confirmed.contains(way))
        return true;
    if (way == u"totp")
        return _settings.totpReady;
    if (way == u"sms")
        return _settings.smsPhone.has_value();
    return false;
}

QString TwoStepWizardState::readyText() const {
    const QString way = method();
    if (way.isEmpty())
        return {};
    // Checked first because a number confirmed here is also in _settings.smsPhone by then, and
    // would otherwise be described as confirmed already.
    if (_confirmed.contains(way))
        return two_step_texts::word(QStringLiteral("confirmedWay"), _wording,
                                    {two_step_texts::stepUpMethodLabel(way, _wording)});
    if (way == u"totp")
        return word(QStringLiteral("totpReady"));
    if (way == u"sms" && _settings.smsPhone)
        return two_step_texts::word(QStringLiteral("smsReady"), _wording,
                                    {two_step_texts::plainValue(*_settings.smsPhone, _wording)});
    return {};
}

QVariantList TwoStepWizardState::cards() const {
    QVariantList cards;
    for (const QString& way : allMethods) {
        QVariantMap card;
        card[QStringLiteral("key")] = way;
        card[QStringLiteral("chosen")] = _chosen.contains(way);
        bool available = true;
        if (way == u"totp") {
            card[QStringLiteral("title")] = word(QStringLiteral("totpCard"));
            card[QStringLiteral("badge")] = word(QStringLiteral("recommended"));
            card[QStringLiteral("badgeTone")] = QStringLiteral("green");
            card[QStringLiteral("description")] = word(QStringLiteral("totpCardText"));
        } else if (way == u"sms") {
            // An unavailable way keeps its card, with the "Not available yet" badge, and
            // toggleMethod refuses to choose it.
            available = _settings.smsAvailable;
            card[QStringLiteral("title")] = word(QStringLiteral("smsCard"));
            card[QStringLiteral("badge")] = available ? QString() : word(QStringLiteral("notYet"));
            card[QStringLiteral("badgeTone")] = QStringLiteral("neutral");
            card[QStringLiteral("description")] =
                _settings.smsPhone
                    ? two_step_texts::word(QStringLiteral("smsCardNumber"), _wording,
                                           {two_step_texts::plainValue(*_settings.smsPhone, _wording)})
                    : word(QStringLiteral("smsCardText"));
        } else {
            card[QStringLiteral("title")] = word(QStringLiteral("emailCard"));
            card[QStringLiteral("badge")] = QString();
            card[QStringLiteral("badgeTone")] = QStringLiteral("neutral");
            card[QStringLiteral("description")] =
                two_step_texts::word(QStringLiteral("emailCardText"), _wording,
                                     {two_step_texts::plainValue(_settings.email, _wording)});
        }
        card[QStringLiteral("available")] = available;
        cards.append(card);
    }
    return cards;
}

QString TwoStepWizardState::phoneHint() const {
    return _country == u"IR" ? QStringLiteral("0912 123 4567") : QStringLiteral("07700 900123");
}

QString TwoStepWizardState::emailLead() const {
    return two_step_texts::word(QStringLiteral("emailLead"), _wording,
                                {two_step_texts::plainValue(_settings.email, _wording)});
}

QString TwoStepWizardState::areasLead() const {
    return two_step_texts::word(QStringLiteral("areasLead"), _wording, {QString::number(_settings.minutes)});
}

// Shows the selection being edited, _areas, whereas askedBefore lists what _settings holds. The
// two can differ until _finish has stored the answer.
QVariantList TwoStepWizardState::areaRows() const {
    QVariantList rows;
    const QString locale = two_step_texts::areaLocale(_wording);
    for (const QString& area : stepup_texts::stepUpAreaCatalogue()) {
        const stepup_texts::StepUpAreaText text = stepup_texts::stepUpAreaText(area, locale);
        rows.append(QVariantMap{{QStringLiteral("key"), area},
                                {QStringLiteral("label"), text.label},
                                {QStringLiteral("description"), text.description},
                                {QStringLiteral("on"), _areas.contains(area)},
                                {QStringLiteral("locked"), area == wizardAlwaysOn}});
    }
    return rows;
}

// Built from the settings rather than from _chosen, so after _finish it names the ways the cloud
// reports, including one set up before and not chosen this time.
QStringList TwoStepWizardState::comeBy() const {
    QStringList lines;
    if (_settings.totp)
        lines.append(word(QStringLiteral("byTotp")));
    if (_settings.smsPhone && _settings.smsAvailable)
        lines.append(two_step_texts::word(QStringLiteral("bySms"), _wording,
                                          {two_step_texts::plainValue(*_settings.smsPhone, _wording)}));
    lines.append(two_step_texts::word(QStringLiteral("byEmail"), _wording,
                                      {two_step_texts::plainValue(_settings.email, _wording)}));
    return lines;
}

QStringList TwoStepWizardState::askedBefore() const {
    QStringList lines;
    const QString locale = two_step_texts::areaLocale(_wording);
    for (const QString& area : stepup_texts::stepUpAreaCatalogue()) {
        if (_settings.areas.contains(area) || area == wizardAlwaysOn)
            lines.append(two_step_texts::word(QStringLiteral("bullet"), _wording,
                                              {stepup_texts::stepUpAreaText(area, locale).label}));
    }
    return lines;
}

void TwoStepWizardState::toggleMethod(const QString& method) {
    if (_busy || !allMethods.contains(method) || _step != Step::choose)
        return;
    if (method == u"sms" && !_settings.smsAvailable)
        return;
    if (_chosen.contains(method))
        _chosen.remove(method);
    else
        _chosen.insert(method);
    notify();
}

void TwoStepWizardState::setArea(const QString& key, bool on) {
    if (_busy || key == wizardAlwaysOn || !stepup_texts::stepUpAreaCatalogue().contains(key))
        return;
    if (on)
        _areas.insert(key);
    else
        _areas.remove(key);
    notify();
}

void TwoStepWizardState::next() {
    if (_busy || _step != Step::choose || _chosen.isEmpty())
        return;
    _toSetUp();
}

// Set-up begins at the first way each time, also after going back to the choice; ways confirmed
// earlier stay in _confirmed and can be passed with useIt. The page change is announced before
// _enter, which may start a call and make the wizard busy.
void TwoStepWizardState::_toSetUp() {
    _step = Step::setUp;
    _index = 0;
    _info.reset();
    _error.reset();
    notify();
    _enter();
}

// A key is fetched only for an authenticator page that still needs one and has none. Coming back
// to the page therefore keeps the key already held instead of asking for a new one, and retry
// after a failed fetch meets the same condition again.
void TwoStepWizardState::_enter() {
    if (method() == u"totp" && !_settings.totpReady && !_confirmed.contains(QStringLiteral("totp")) &&
        !_key.ready())
        platform::startGuarded(this, _setUpTotp());
}

QCoro::Task<void> TwoStepWizardState::_setUpTotp() {
    const QPointer<TwoStepWizardState> self(this);
    std::optional<TotpSetup> record;
    // The lambda writes into record by reference, which works because this coroutine awaits _run
    // to its end and its frame keeps record alive meanwhile.
    QCoro::Task<bool> running = _run([self, &record]() -> QCoro::Task<void> {
        auto setting = totpSetup(self->_session->api());
        record = co_await std::move(setting);
    });
    const bool done = co_await std::move(running);
    // A key that arrives once the wizard is no longer shown is left out, because _run answers
    // false then.
    if (self && done && record)
        self->_key.hold(std::move(*record));
}

void TwoStepWizardState::retry() {
    _enter();
}

void TwoStepWizardState::back() {
    // Moving while a call runs is refused because its answer can end in _methodDone, which
    // advances from the current _index.
    if (_busy || _step == Step::choose || _step == Step::done)
        return;
    _back();
}

// From the areas page this returns to the last way, index 1 of two; from the first way it returns
// to the choice. _confirmed is left alone, so no way has to be confirmed again.
void TwoStepWizardState::_back() {
    _info.reset();
    _error.reset();
    if (_step == Step::areas) {
        _step = Step::setUp;
        _index = int(_methods().size()) - 1;
    } else if (_step == Step::setUp && _index > 0) {
        --_index;
    } else if (_step == Step::setUp) {
        _step = Step::choose;
    }
    notify();
}

void TwoStepWizardState::useIt() {
    if (_busy || !ready())
        return;
    _methodDone(method());
}

void TwoStepWizardState::_methodDone(const QString& method) {
    _confirmed.insert(method);
    // An accepted code is spent: it leaves its field.
    if (method == u"totp")
        _totpCode->clear();
    else if (method == u"sms")
        _phoneCode->clear();
    else
        _emailCode->clear();
    _info.reset();
    _error.reset();
    // With totp and email chosen, confirming at index 0 moves on to 1; confirming at 1, the last,
    // leads to the areas page.
    if (_index < int(_methods().size()) - 1)
        ++_index;
    else
        _step = Step::areas;
    notify();
    if (_step == Step::setUp)
        _enter();
}

// Wraps each cloud call: sets the busy state, turns an exception into the error text and answers
// true only if the call succeeded and the wizard is still shown. False covers a refused start as
// well, so callers then leave the wizard as it is. The action is taken by value, which keeps the
// lambda and its captures in this frame while the coroutine it started is suspended.
QCoro::Task<bool> TwoStepWizardState::_run(std::function<QCoro::Task<void>()> action) {
    if (_busy || !_session)
        co_return false;
    _busy = true;
    _error.reset();
    notify();
    const QPointer<TwoStepWizardState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // The object may have been deleted during the await, so no member is touched before this
    // check.
    if (!self)
        co_return false;
    // A wizard that is no longer shown gets no error text and stays busy, which keeps further
    // calls from starting; settled still goes out for whoever waits on it.
    if (!self->shown()) {
        Q_EMIT self->settled();
        co_return false;
    }
    self->_busy = false;
    if (failure)
        self->_error = two_step_texts::failureText(failure, self->_wording);
    self->notify();
    Q_EMIT self->settled();
    co_return !failure;
}

void TwoStepWizardState::sendEmail() {
    platform::startGuarded(this, _sendEmail());
}

QCoro::Task<void> TwoStepWizardState::_sendEmail() {
    const QPointer<TwoStepWizardState> self(this);
    QCoro::Task<bool> running = _run([self]() -> QCoro::Task<void> {
        auto sending = startEmailStepUp(self->_session->api());
        co_await std::move(sending);
    });
    const bool done = co_await std::move(running);
    if (!self || !done)
        co_return;
    self->_emailSent = true;
    self->_info = two_step_texts::word(QStringLiteral("emailed"), self->_wording,
                                       {two_step_texts::plainValue(self->_settings.email, self->_wording)});
    self->notify();
}

void TwoStepWizardState::confirmEmail() {
    platform::startGuarded(this, _confirmEmail());
}

QCoro::Task<void> TwoStepWizardState::_confirmEmail() {
    const QPointer<TwoStepWizardState> self(this);
    // Read before the await, so what is typed later does not alter the code being checked.
    const QString code = _emailCode->code();
    std::optional<StepUpSettings> answer;
    QCoro::Task<bool> running = _run([self, code, &answer]() -> QCoro::Task<void> {
        auto verifying = verifyEmailStepUp(self->_session->api(), code);
        answer = co_await std::move(verifying);
    });
    const bool done = co_await std::move(running);
    if (!self || !done || !answer)
        co_return;
    // The settings are replaced before _methodDone announces the change, so the page is drawn from
    // the new ones.
    self->_settings = *answer;
    self->_methodDone(QStringLiteral("email"));
}

void TwoStepWizardState::sendPhone() {
    platform::startGuarded(this, _sendPhone());
}

QCoro::Task<void> TwoStepWizardState::_sendPhone() {
    if (_busy)
        co_return;
    const QString number = toInternationalPhone(_phone.text(), _country);
    // A plus, a first digit other than zero, then 7 to 14 more: 8 to 15 digits in all.
    // +447700900123 has 12 and passes, while the prefilled +44 alone falls short and sends no
    // request.
    static const QRegularExpression form(QStringLiteral("^\\+[1-9]\\d{7,14}$"));
    if (!form.match(number).hasMatch()) {
        _error = word(QStringLiteral("phoneEmpty"));
        notify();
        co_return;
    }
    const QPointer<TwoStepWizardState> self(this);
    QCoro::Task<bool> running = _run([self, number]() -> QCoro::Task<void> {
        auto sending = startSmsStepUp(self->_session->api(), number);
        co_await std::move(sending);
    });
    const bool done = co_await std::move(running);
    if (!self || !done)
        co_return;
    self->_phoneSent = true;
    self->_info = two_step_texts::word(QStringLiteral("textedTo"), self->_wording,
                                       {two_step_texts::plainValue(number, self->_wording)});
    self->notify();
}

void TwoStepWizardState::confirmPhone() {
    platform::startGuarded(this, _confirmPhone());
}

QCoro::Task<void> TwoStepWizardState::_confirmPhone() {
    const QPointer<TwoStepWizardState> self(this);
    const QString code = _phoneCode->code().trimmed();
    std::optional<StepUpSettings> answer;
    QCoro::Task<bool> running = _run([self, code, &answer]() -> QCoro::Task<void> {
        auto verifying = verifySmsStepUp(self->_session->api(), code);
        answer = co_await std::move(verifying);
    });
    const bool done = co_await std::move(running);
    if (!self || !done || !answer)
        co_return;
    self->_settings = *answer;
    self->_methodDone(QStringLiteral("sms"));
}

void TwoStepWizardState::confirmTotp() {
    platform::startGuarded(this, _confirmTotp());
}

QCoro::Task<void> TwoStepWizardState::_confirmTotp() {
    if (_busy)
        co_return;
    QString code = _totpCode->code();
    static const QRegularExpression notDigit(QStringLiteral("[^0-9]"));
    // Anything but 0 to 9 is dropped before counting, so 123 456 passes as 123456, while five
    // digits are turned down without a request.
    code.remove(notDigit);
    if (code.size() != 6) {
        _error = word(QStringLiteral("badTotp"));
        notify();
        co_return;
    }
    const QPointer<TwoStepWizardState> self(this);
    QCoro::Task<bool> running = _run([self, code]() -> QCoro::Task<void> {
        auto enabling = totpEnable(self->_session->api(), code);
        co_await std::move(enabling);
    });
    const bool done = co_await std::move(running);
    if (!self || !done)
        co_return;
    // totpEnable returns no settings, so totpReady still has its old value; the entry in
    // _confirmed is what makes the way ready and keeps _enter from fetching another key.
    self->_methodDone(QStringLiteral("totp"));
}

void TwoStepWizardState::copyKey() {
    if (!_key.ready())
        return;
    if (_key.copySecret()) {
        _copied = true;
    } else {
        _error = word(QStringLiteral("copyFailed"));
    }
    notify();
}

void TwoStepWizardState::finish() {
    platform::startGuarded(this, _finish());
}

QCoro::Task<void> TwoStepWizardState::_finish() {
    if (_busy || _step != Step::areas)
        co_return;
    StepUpUpdate update;
    update.enabled = true;
    if (_chosen.contains(QStringLiteral("totp")))
        update.totp = true;
    QStringList areas;
    // Walking the catalogue gives the list a fixed order and leaves out keys that came with the
    // settings but are not in the catalogue.
    for (const QString& area : stepup_texts::stepUpAreaCatalogue()) {
        if (_areas.contains(area))
            areas.append(area);
    }
    update.areas = areas;
    const QPointer<TwoStepWizardState> self(this);
    const QPointer<CloudSession> session = _session;
    std::optional<StepUpSettings> answer;
    QCoro::Task<bool> running = _run([session, update, &answer]() -> QCoro::Task<void> {
        auto saving = updateStepUp(session->api(), update);
        answer = co_await std::move(saving);
    });
    // answer can be filled while done is false, since _run also reports false for a wizard that
    // has gone; hence the two separate tests below.
    const bool done = co_await std::move(running);
    // Two-step verification is on at the cloud now: the session learns it even when the wizard has gone.
    if (answer && session) {
        session->stepUpSettings = *answer;
        session->notifyChanged();
    }
    if (!self || !done || !answer)
        co_return;
    self->_settings = *answer;
    self->_step = Step::done;
    self->notify();
}

// Refused on the closing page, where close is the way out because the change is made by then, and
// refused while a call runs.
void TwoStepWizardState::cancel() {
    if (_busy || _step == Step::done || !shown())
        return;
    Q_EMIT closeRequested(false);
}

void TwoStepWizardState::close() {
    if (_step != Step::done || !shown())
        return;
    // Set before the signal, because openTwoStepWizard reads finished() once the dialog has ended.
    _finished = true;
    Q_EMIT closeRequested(true);
}

void TwoStepWizardState::dispose() {
    _disposed = true;
    _key.drop();
}

QCoro::Task<bool> openTwoStepWizard(QQuickItem* context, CloudSession& session, StepUpSettings settings) {
    const QString wording = wordingAt(context);
    // The state is a child of context and can be deleted along with it during the await; the
    // QPointer then reads null and the result is false.
    const QPointer<TwoStepWizardState> state =
        new TwoStepWizardState(&session, std::move(settings), wording, context);
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Account/TwoStepWizard.qml")),
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state.data())},
         {QStringLiteral("wording"), wording}});
    const QVariant answer = co_await std::move(showing);
    if (!state)
        co_return false;
    // A dialog that ends in another way than through close leaves finished() false, so the result
    // is false whatever it answered.
    const bool done = state->finished() && answer.toBool();
    // deleteLater leaves the object alive until the event loop gets to it, so the state is marked
    // and its key dropped now rather than then.
    state->dispose();
    state->deleteLater();
    co_return done;
}

} // namespace brenvik

#include "moc_two_step_wizard.cpp"
