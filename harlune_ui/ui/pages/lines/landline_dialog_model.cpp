/*
 * Holds the choices made in the forwarding dialog and carries them out. The constructor restores
 * an existing forwarding record from the lines' configs; the choose methods and setNumber() then
 * change single values and emit one shared signal, after which the texts and codes are worked out
 * afresh from the fields. turn() starts runTurn(), which first hands the codes to the phone or
 * clipboard and then writes or removes the record on the target line. The database step waits for
 * the hand-over, so a failure there leaves the record as it was.
 */
#include "harlune_ui/ui/pages/lines/landline_dialog_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/lines/line_form.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QUrl>

#include <exception>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(landlineLog, "harlune.ui.lines.landline")

namespace fields = platform::fields;

// Accepts an id held as a number or as text; the result is empty when the text cannot be read as
// an integer.
std::optional<qint64> idOf(const Json& line) {
    const Json& id = fields::member(line, "id");
    if (id.is_number())
        return fields::truncatedInteger(id);
    return fields::parseInteger(fields::textForm(id));
}

QVariantMap item(const QVariant& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

// Decided when the program is built, not at run time.
PhonePlatform currentPhonePlatform() {
#if defined(Q_OS_ANDROID)
    return PhonePlatform::android;
#elif defined(Q_OS_IOS)
    return PhonePlatform::ios;
#else
    return PhonePlatform::other;
#endif
}

LandlineDialogModel::LandlineDialogModel(AppModel* model, QList<Json> lines, PhonePlatform platform,
                                         QObject* parent)
    : QObject(parent)
    , _model(model)
    , _targets(forwardTargets(lines))
    , _platform(platform) {
    // The first target with a "landline" object in its config wins, and later records are not
    // looked at. An unknown "kind" is read as mobile and an unknown "when" as missed, the same
    // defaults the fields start with.
    for (const Json& line : _targets) {
        const Json record = fields::member(lineConfigMap(line), "landline");
        if (!record.is_object())
            continue;
        _target = idOf(line);
        _number = fields::textForm(fields::member(record, "number"));
        _from = fields::textForm(fields::member(record, "kind")) == QLatin1String("landline")
                    ? ForwardFrom::landline
                    : ForwardFrom::mobile;
        _when = fields::textForm(fields::member(record, "when")) == QLatin1String("always")
                    ? ForwardWhen::always
                    : ForwardWhen::missed;
        _forwarding = true;
        return;
    }
    // Without a record the first target is preselected and _forwarding stays empty, so the dialog
    // shows no status instead of claiming "off".
    if (!_targets.isEmpty())
        _target = idOf(_targets.front());
}

QVariantList LandlineDialogModel::fromItems() const {
    return {item(forwardFromName(ForwardFrom::landline), forwardFromLabel(ForwardFrom::landline)),
            item(forwardFromName(ForwardFrom::mobile), forwardFromLabel(ForwardFrom::mobile))};
}

QVariantList LandlineDialogModel::whenItems() const {
    return {item(forwardWhenName(ForwardWhen::missed), forwardWhenLabel(ForwardWhen::missed)),
            item(forwardWhenName(ForwardWhen::always), forwardWhenLabel(ForwardWhen::always))};
}

QVariantList LandlineDialogModel::targetItems() const {
    QVariantList list;
    // The values are the ids that chooseTarget() takes back; a row whose id cannot be read is
    // listed with 0.
    for (const Json& line : _targets)
        list.append(
            item(QVariant::fromValue(idOf(line).value_or(0)), shownText(forwardTargetName(line), 80)));
    return list;
}

QVariant LandlineDialogModel::targetValue() const {
    if (_target)
        return QVariant::fromValue(*_target);
    return _targets.isEmpty() ? QVariant() : QVariant::fromValue(idOf(_targets.front()).value_or(0));
}

void LandlineDialogModel::setNumber(const QString& number) {
    // An unchanged text emits nothing, which keeps a two-way binding from the input field from
    // going round in circles.
    if (number == _number)
        return;
    _number = number;
    emit changed();
}

QString LandlineDialogModel::numberLabel() const {
    return _from == ForwardFrom::mobile ? QStringLiteral("Your mobile number")
                                        : QStringLiteral("Your landline number");
}

QString LandlineDialogModel::numberPlaceholder() const {
    return _from == ForwardFrom::mobile ? QStringLiteral("07700 900123") : QStringLiteral("01234 567890");
}

QString LandlineDialogModel::instruction() const {
    // The landline comes first because its code is dialled on another handset, whatever device
    // this program runs on.
    if (_from == ForwardFrom::landline)
        return QStringLiteral("Dial the code on your landline handset.");
    switch (_platform) {
    case PhonePlatform::android:
        return QStringLiteral("Tap, then press call.");
    case PhonePlatform::ios:
        return QStringLiteral("Tap to copy the code, then paste it in Phone › Keypad and call.");
    case PhonePlatform::other:
        break;
    }
    return QStringLiteral("Dial the code on your mobile.");
}

// The pointer leads into _targets, so it must not be kept past the model's life; runTurn() copies
// the row before it waits for that reason. Null means that nothing is chosen or that the chosen id
// is not in the list.
const Json* LandlineDialogModel::targetLine() const {
    if (!_target)
        return nullptr;
    for (const Json& line : _targets)
        if (idOf(line) == _target)
            return &line;
    return nullptr;
}

// With no target line the codes are built around an empty number; runTurn() leaves before using
// such codes.
QStringList LandlineDialogModel::onCodes() const {
    const Json* line = targetLine();
    return forwardOnCodes(_from, _when, line ? fields::textForm(fields::member(*line, "number")) : QString());
}

QStringList LandlineDialogModel::offCodes() const {
    return forwardOffCodes(_from, _when);
}

QString LandlineDialogModel::onLine() const {
    return QStringLiteral("On: ") + onCodes().join(QStringLiteral("  then  "));
}

QString LandlineDialogModel::offLine() const {
    return QStringLiteral("Off: ") + offCodes().join(QStringLiteral("  then  "));
}

// Three states: empty until a record was found or a turn succeeded, then "on" or "off".
QString LandlineDialogModel::status() const {
    if (!_forwarding)
        return {};
    return *_forwarding ? QStringLiteral("on") : QStringLiteral("off");
}

QString LandlineDialogModel::statusText() const {
    if (!_forwarding)
        return {};
    return *_forwarding ? QStringLiteral("Forwarding on") : QStringLiteral("Forwarding off");
}

QString LandlineDialogModel::tip() const {
    return _from == ForwardFrom::mobile
               ? QString::fromUtf16(
                     u"Didn\u2019t work? Turn Wi\u2011Fi off, keep mobile data on, and try again.")
               : QStringLiteral("Refused? Ask your provider to turn on call diversion.");
}

QVariantMap LandlineDialogModel::words() const {
    return {{QStringLiteral("title"), QStringLiteral("Forward calls to the AI")},
            {QStringLiteral("subtitle"), QStringLiteral("Your number stays the same.")},
            {QStringLiteral("noTarget"),
             QString::fromUtf16(
                 u"First add a number here for the AI to answer on (\u201cAdd phone line\u201d), then "
                 u"come back.")},
            {QStringLiteral("forwardTo"), QStringLiteral("Forward to")},
            {QStringLiteral("turnOn"), QStringLiteral("Turn on")},
            {QStringLiteral("turnOff"), QStringLiteral("Turn off")},
            {QStringLiteral("close"), QStringLiteral("Close")}};
}

// Takes the names from fromItems(); a name other than "landline" selects mobile.
void LandlineDialogModel::chooseFrom(const QString& name) {
    _from = name == QLatin1String("landline") ? ForwardFrom::landline : ForwardFrom::mobile;
    emit changed();
}

void LandlineDialogModel::chooseWhen(const QString& name) {
    _when = name == QLatin1String("always") ? ForwardWhen::always : ForwardWhen::missed;
    emit changed();
}

void LandlineDialogModel::chooseTarget(const QVariant& id) {
    bool ok = false;
    // A value that does not convert to an integer leaves the choice as it is. An id outside the
    // list is accepted, but targetLine() then finds no row and turning does nothing.
    const qint64 chosen = id.toLongLong(&ok);
    if (!ok)
        return;
    _target = chosen;
    emit changed();
}

void LandlineDialogModel::close() {
    // The flag makes finished() fire once at most, and also tells a runTurn() still under way not
    // to touch the shown state.
    if (_closed)
        return;
    _closed = true;
    emit finished();
}

void LandlineDialogModel::turn(bool on) {
    try {
        runTurn(on);
    } catch (const std::exception& error) {
        qCWarning(landlineLog) << "forwarding failed:" << error.what();
        if (_model)
            _model->toast(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> LandlineDialogModel::runTurn(bool on) {
    // The dialog can close and take this object with it during a wait, so both guards live in the
    // coroutine and are tested after waiting, before members are used.
    QPointer<LandlineDialogModel> self(this);
    QPointer<AppModel> model = _model;
    const Json* found = targetLine();
    if (!found || !model)
        co_return;
    const Json line = *found;
    // Ifs, not conditional expressions, in coroutines: g++ 12 mishandles their temporaries.
    QStringList codes = offCodes();
    if (on)
        codes = onCodes();
    try {
        if (_from == ForwardFrom::mobile && _platform == PhonePlatform::android) {
            // The "#" has to be percent-encoded, or it would start the URL's fragment and be cut
            // from the dialled number: "##002#" becomes "tel:%23%23002%23". Joining without a
            // separator works because a mobile has a single code for each choice.
            auto opening = model->openUrl(
                QStringLiteral("tel:") + QString::fromLatin1(QUrl::toPercentEncoding(codes.join(QString()))));
            co_await std::move(opening);
        } else {
            // A landline can have two codes, so they are copied with a space between them, as in
            // "#61# #67#".
            model->copyToClipboard(codes.join(QLatin1Char(' ')));
            if (_from == ForwardFrom::mobile && _platform == PhonePlatform::ios)
                model->toast(QStringLiteral("Code copied. Open Phone › Keypad, paste it and press call."));
        }
        if (!self || !model)
            co_return;
        // Starts from the line's whole config, so its other settings survive when only "landline"
        // is set or erased.
        Json config = lineConfigMap(line);
        if (on)
            config["landline"] = Json{{"number", platform::toStdString(_number.trimmed())},
                                      {"kind", platform::toStdString(forwardFromName(_from))},
                                      {"when", platform::toStdString(forwardWhenName(_when))}};
        else
            config.erase("landline");
        // The column holds the config as JSON text, hence the dump.
        auto updating = model->db().update(QStringLiteral("lines"), idOf(line).value_or(0),
                                           Json{{"config", platform::dumpJson(config)}});
        co_await std::move(updating);
        if (model)
            model->notifyListeners();
    } catch (const std::exception& error) {
        qCWarning(landlineLog) << "forwarding failed:" << error.what();
        if (model)
            model->toast(QString::fromUtf8(error.what()));
        co_return;
    }
    // Reached only after the update succeeded. "On" therefore means that the code was handed over
    // and the record saved; the phone network's reply is not known here.
    if (self && !_closed) {
        _forwarding = on;
        emit changed();
    }
}

} // namespace harlune::ui

#include "moc_landline_dialog_model.cpp"
