/*
 * Holds the state behind the dialog that adds or edits a phone line and derives from it what the
 * view shows. The constructor fills the form from the given row, or from defaults when there is
 * none, and that choice between adding and editing stays fixed afterwards. The setters change the
 * typed texts, preset, transport or provider and then call touch(), whose signal makes the view
 * read the derived lists, hints and labels again. Typed secrets take a separate path: they are
 * kept apart from the texts, send no signal and are dropped when the dialog closes.
 */
#include "harlune_ui/ui/pages/lines/line_dialog_model.h"

#include "harlune_core/services/sip_gateway/line_secrets.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/lines/answer_picker.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(dialogLog, "harlune.ui.lines.dialog")

namespace fields = platform::fields;

// The std::string made from the key lives until the whole return expression is done, so the
// pointer from c_str() stays valid during the lookup.
QString textOf(const Json& object, const QString& key) {
    return fields::textForm(fields::member(object, platform::toStdString(key).c_str()));
}

QVariantMap item(const QString& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

LineDialogModel::LineDialogModel(AppModel* model, std::optional<Json> line, QObject* parent)
    : QObject(parent)
    , _model(model)
    , _line(std::move(line)) {
    // A row that isn't an object becomes an empty one instead of no row, because adding() looks
    // only at whether _line has a value: the dialog must stay in editing mode.
    if (_line && !_line->is_object())
        _line = Json::object();
    _saved = _line ? lineConfigMap(*_line) : Json::object();
    // Editing keeps the row's provider, even one that lineProvider() doesn't know. A new line
    // starts with SIP, except when hosted: SIP isn't offered there, so the first offered provider,
    // Twilio, is taken.
    if (_line)
        _provider = fields::trimmed(textOf(*_line, QStringLiteral("provider")));
    else
        _provider = model && model->isHosted() ? offeredProviders(true).front().key : QStringLiteral("sip");
    const SipLine savedSip = SipLine::fromJson(_saved);
    _preset = savedSip.preset();
    _transport = _line ? savedSip.transport() : QStringLiteral("tls");
    _advanced = _line.has_value();
    if (_line) {
        // Secrets are never read into the form; a secret input starts empty.
        if (sip()) {
            _texts[QStringLiteral("number")] = savedSip.number();
            _texts[QStringLiteral("domain")] = savedSip.domain();
            _texts[QStringLiteral("port")] =
                savedSip.givenPort() ? QString::number(*savedSip.givenPort()) : QString();
            _texts[QStringLiteral("username")] = savedSip.username();
            _texts[QStringLiteral("authUsername")] = savedSip.authUsername();
            _texts[QStringLiteral("outboundProxy")] = savedSip.outboundProxy();
        } else if (const LineProvider* known = lineProvider(_provider)) {
            for (const LineFormField& field : known->fields)
                if (!field.secret)
                    _texts[field.key] = textOf(_saved, field.key);
        }
    }
    _picker = new AnswerPickerState(this);
    _picker->setEnabled(true);
    _picker->setShowSummary(true);
    _picker->setAnswer(LineAnswer::fromJson(_saved));
    // Attached last, so setting up the picker above can't call touch() while the model is still
    // being built.
    _picker->onChanged = [this](const LineAnswer&) { touch(); };
}

LineDialogModel::~LineDialogModel() = default;

// The revision is raised before the signal, so a binding that reads it sees the new number.
// Bindings that call text(), an invokable without a notify signal of its own, can read revision to
// be evaluated again.
void LineDialogModel::touch() {
    ++_revision;
    emit changed();
}

// The flag is set before the signal, so a handler of finished() that closes again returns at once
// and the signal goes out only once. The secrets are already gone by the time the view hears of
// it.
void LineDialogModel::close() {
    if (_closed)
        return;
    _closed = true;
    _secrets.clear();
    emit finished();
}

void LineDialogModel::fail(const char* what, const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    qCWarning(dialogLog).noquote() << what << "failed:" << text;
    if (_model)
        _model->toast(text);
}

QString LineDialogModel::title() const {
    return adding() ? QStringLiteral("Add phone line") : QStringLiteral("Edit phone line");
}

// Empty when editing, since a saved line keeps its provider; chooseProvider() refuses a change as
// well.
QVariantList LineDialogModel::providers() const {
    QVariantList list;
    if (!adding())
        return list;
    for (const LineProvider& provider : offeredProviders(_model && _model->isHosted()))
        list.append(item(provider.key, provider.label));
    return list;
}

// Empty for SIP, which has its own form, and for a provider key that isn't in the list. A saved
// secret's value is never put in the map; only the hint tells that there is one.
QVariantList LineDialogModel::fields() const {
    QVariantList list;
    const LineProvider* known = lineProvider(_provider);
    if (!known || sip())
        return list;
    for (const LineFormField& field : known->fields) {
        const bool keeps = field.secret && !adding() && savedHas(field.key);
        list.append(QVariantMap{{QStringLiteral("key"), field.key},
                                {QStringLiteral("label"), field.label},
                                {QStringLiteral("secret"), field.secret},
                                {QStringLiteral("hint"),
                                 keeps ? QStringLiteral("Leave empty to keep the saved one.") : QString()}});
    }
    return list;
}

QVariantMap LineDialogModel::texts() const {
    QVariantMap map;
    for (auto it = _texts.cbegin(); it != _texts.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantList LineDialogModel::presets() const {
    QVariantList list;
    for (const SipPreset& preset : sipPresets())
        list.append(item(preset.id, preset.name));
    return list;
}

QString LineDialogModel::presetTip() const {
    const SipPreset& preset = sipPresetOf(_preset);
    if (preset.tip.isEmpty() && preset.id == QLatin1String("generic"))
        return {};
    if (preset.id == QLatin1String("generic"))
        return preset.tip;
    return preset.tip + QStringLiteral(" These are the usual settings: check them with your provider.");
}

// The exact opposite of showAdvanced(): with the generic preset the settings are open and the
// button is hidden, with another preset the button stays until _advanced is set.
bool LineDialogModel::showAdvancedButton() const {
    return _preset != QLatin1String("generic") && !_advanced;
}

bool LineDialogModel::showAdvanced() const {
    return _preset == QLatin1String("generic") || _advanced;
}

QVariantList LineDialogModel::transports() const {
    return {item(QStringLiteral("tls"), QStringLiteral("TLS (secure)")),
            item(QStringLiteral("tcp"), QStringLiteral("TCP")),
            item(QStringLiteral("udp"), QStringLiteral("UDP"))};
}

// The standard SIP ports: 5061 over TLS, 5060 over TCP and UDP. This is only a hint; an empty port
// text stays empty in sipForm().
QString LineDialogModel::portPlaceholder() const {
    return _transport == QLatin1String("tls") ? QStringLiteral("5061") : QStringLiteral("5060");
}

QString LineDialogModel::connectionHint() const {
    return _transport == QLatin1String("udp")
               ? QStringLiteral(
                     "UDP may need your router to let calls in. Use TLS or TCP if your provider offers them.")
               : QString();
}

QString LineDialogModel::passwordHint() const {
    return !adding() && savedHas(QStringLiteral("password"))
               ? QStringLiteral("Leave empty to keep the saved password.")
               : QString();
}

QString LineDialogModel::footNote() const {
    return sip() ? QStringLiteral(
                       "Saved in the local database on this computer only. Your password goes only to "
                       "your provider.")
                 : QStringLiteral("Saved in the local database on this computer only.");
}

// An unset _testOk, as before a test or after a change of preset, counts as not good.
bool LineDialogModel::good() const {
    return sip() ? _testOk.value_or(false) : _accountOk;
}

QString LineDialogModel::message() const {
    return _message ? shownText(*_message, 1200) : QString();
}

// The order decides: a running test is muted even while an older problem or result is still
// stored, and a problem comes before a passed test.
QString LineDialogModel::messageTone() const {
    if (_testing)
        return QStringLiteral("muted");
    if (_problemShown)
        return QStringLiteral("bad");
    return good() ? QStringLiteral("good") : QStringLiteral("bad");
}

// One number leaves nothing to choose, so chips start at two. The selected mark compares texts
// exactly, which suits a number put in by pickNumber(); with "+447700900123" in the list, a typed
// "+44 7700 900123" selects nothing.
QVariantList LineDialogModel::numberChips() const {
    QVariantList list;
    if (_numbers.size() < 2)
        return list;
    const QString current = text(QStringLiteral("number"));
    for (const QString& number : _numbers)
        list.append(QVariantMap{{QStringLiteral("number"), number},
                                {QStringLiteral("label"), shownText(number, 40)},
                                {QStringLiteral("selected"), number == current}});
    return list;
}

bool LineDialogModel::showCheck() const {
    return _provider == QLatin1String("twilio") || _provider == QLatin1String("telnyx");
}

QString LineDialogModel::checkLabel() const {
    return _checking ? QString::fromUtf16(u"Checking\u2026") : QStringLiteral("Check account");
}

QString LineDialogModel::testLabel() const {
    return _testing ? QString::fromUtf16(u"Testing\u2026") : QStringLiteral("Test connection");
}

QString LineDialogModel::saveLabel() const {
    return adding() ? QStringLiteral("Save line") : QStringLiteral("Save changes");
}

QObject* LineDialogModel::answerPicker() const {
    return _picker;
}

QVariantMap LineDialogModel::words() const {
    return {
        {QStringLiteral("cancel"), QStringLiteral("Cancel")},
        {QStringLiteral("sipIntro"),
         QString::fromUtf16(
             u"For providers that give you a login for a desk phone (internet phone providers). A "
             u"BT, Sky, Virgin or TalkTalk landline? Use \u201cForward my landline or mobile\u201d "
             u"instead: no login needed.")},
        {QStringLiteral("yourProvider"), QStringLiteral("Your provider")},
        {QStringLiteral("number"), QStringLiteral("Your phone number")},
        {QStringLiteral("numberPlaceholder"), QStringLiteral("+44 7700 900123")},
        {QStringLiteral("username"), QStringLiteral("Username (from your provider)")},
        {QStringLiteral("password"), QStringLiteral("Password (from your provider)")},
        {QStringLiteral("advanced"), QStringLiteral("Advanced settings")},
        {QStringLiteral("domain"), QStringLiteral("SIP server (registrar or domain)")},
        {QStringLiteral("domainPlaceholder"), QStringLiteral("sip.example.com")},
        {QStringLiteral("port"), QStringLiteral("Port")},
        {QStringLiteral("connection"), QStringLiteral("Connection")},
        {QStringLiteral("authUsername"), QStringLiteral("Authentication username (optional)")},
        {QStringLiteral("authUsernameHint"),
         QStringLiteral("Only if your provider gives a separate one for signing in.")},
        {QStringLiteral("outboundProxy"), QStringLiteral("Outbound proxy (optional)")},
        {QStringLiteral("outboundProxyPlaceholder"), QStringLiteral("proxy.example.com:5060")},
        {QStringLiteral("outboundProxyHint"), QStringLiteral("Only if your provider names one.")},
        {QStringLiteral("fxoNote"),
         QStringLiteral("Set the FXO box to send calls to this computer on port 5080, with "
                        "SIP registration off and at least 2 rings for caller ID.")},
    };
}

QString LineDialogModel::text(const QString& key) const {
    return _texts.value(key);
}

// The contains() test matters for empty text: value() gives an empty string for a missing key too,
// so without it a first empty entry would not be stored. An unchanged text sends no signal, which
// keeps a view that writes back what it just read from looping.
void LineDialogModel::setText(const QString& key, const QString& text) {
    if (_texts.value(key) == text && _texts.contains(key))
        return;
    _texts[key] = text;
    touch();
}

void LineDialogModel::takeSecret(const QString& key, const QString& text) {
    // An empty input keeps what was handed over before (and, behind that, the saved secret).
    if (!text.isEmpty())
        _secrets[key] = text;
}

QString LineDialogModel::secret(const QString& key) const {
    return secretValue(_secrets.value(key), _saved, key);
}

void LineDialogModel::chooseProvider(const QString& key) {
    if (!adding())
        return;
    const QList<LineProvider> offered = offeredProviders(_model && _model->isHosted());
    // A key outside the offered list is ignored, so a hosted app can't be switched to SIP by
    // calling this directly.
    if (std::none_of(offered.cbegin(), offered.cend(), [&](const LineProvider& p) { return p.key == key; }))
        return;
    _provider = key;
    // These results belong to the provider that was left. The texts stay, so a number typed for
    // Twilio is still there for Telnyx under the same "number" key.
    _message.reset();
    _problemShown = false;
    _accountOk = false;
    _testOk.reset();
    _numbers.clear();
    touch();
}

void LineDialogModel::usePreset(const QString& id) {
    const SipPreset& preset = sipPresetOf(id);
    // sipPresetOf() falls back to the generic preset, so the id is taken from what it found and
    // not from the argument, which may be unknown.
    _preset = preset.id;
    // An empty domain or a missing port in the preset leaves the typed one alone: sipgate_uk
    // writes both sipgate.co.uk and 5060, while vonage writes only 5060.
    if (!preset.domain.isEmpty())
        _texts[QStringLiteral("domain")] = preset.domain;
    if (preset.port)
        _texts[QStringLiteral("port")] = QString::number(*preset.port);
    _transport = preset.transport;
    _message.reset();
    _problemShown = false;
    _testOk.reset();
    touch();
}

void LineDialogModel::setTransport(const QString& transport) {
    if (transport != QLatin1String("tls") && transport != QLatin1String("tcp") &&
        transport != QLatin1String("udp"))
        return;
    _transport = transport;
    touch();
}

void LineDialogModel::openAdvanced() {
    _advanced = true;
    touch();
}

void LineDialogModel::pickNumber(const QString& number) {
    setText(QStringLiteral("number"), number);
}

SipForm LineDialogModel::sipForm() const {
    SipForm form;
    form.number = text(QStringLiteral("number"));
    form.domain = text(QStringLiteral("domain"));
    form.port = text(QStringLiteral("port"));
    form.transport = _transport;
    form.username = text(QStringLiteral("username"));
    form.authUsername = text(QStringLiteral("authUsername"));
    // Only a password typed in this dialog goes in, not the saved one as secret() would give.
    // Empty therefore means that none was typed, and sipConfig() then carries over the saved
    // password.
    form.password = _secrets.value(QStringLiteral("password"));
    form.outboundProxy = text(QStringLiteral("outboundProxy"));
    form.preset = _preset;
    return form;
}

bool LineDialogModel::savedHas(const QString& key) const {
    if (!fields::textForm(fields::member(_saved, platform::toStdString(key).c_str())).isEmpty())
        return true;
    // Sealed secrets are not opened here: the sealed value stands for them and keeps them when a field is
    // left empty.
    return LineSecrets::secretKeys().contains(key) && _saved.contains(LineSecrets::kSealedKey);
}

// No value when adding, or when an id that isn't a number can't be parsed as one. A numeric id and
// one stored as text, such as "12", are both taken.
std::optional<qint64> LineDialogModel::lineId() const {
    if (!_line)
        return std::nullopt;
    const Json& id = fields::member(*_line, "id");
    if (id.is_number())
        return fields::truncatedInteger(id);
    return fields::parseInteger(fields::textForm(id));
}

void LineDialogModel::cancel() {
    close();
}

void LineDialogModel::check() {
    try {
        runCheck();
    } catch (const std::exception& error) {
        fail("Checking the account", error);
    }
}

void LineDialogModel::test() {
    try {
        runTest();
    } catch (const std::exception& error) {
        fail("Testing the line", error);
    }
}

void LineDialogModel::save() {
    try {
        runSave();
    } catch (const std::exception& error) {
        fail("Saving the line", error);
    }
}

} // namespace harlune::ui

#include "moc_line_dialog_model.cpp"
