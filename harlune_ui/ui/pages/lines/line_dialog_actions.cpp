// The dialog's checks and its save: what reaches the providers, the engine and the database.
#include "harlune_ui/ui/pages/lines/line_dialog_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/lines/answer_picker.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QStringList>

#include <exception>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(actionsLog, "harlune.ui.lines.dialog")

namespace fields = platform::fields;

// Reads a member as text, whatever JSON type it was stored with.
QString textOf(const Json& object, const char* key) {
    return fields::textForm(fields::member(object, key));
}

} // namespace

// Builds the config to save together with the first problem found. Each later check runs only
// while no problem is set, so their order decides which message the user sees.
LineDialogModel::Draft LineDialogModel::draft() const {
    Draft draft;
    if (sip()) {
        const SipLine line = formSipLine(sipForm());
        draft.problem = sipProblem(line);
        draft.config = sipConfig(_saved, line);
        draft.number = line.number();
        return draft;
    }
    // Starting from the saved config keeps the keys the form does not show; the provider's own
    // fields are then written over it.
    draft.config = _saved;
    const LineProvider* known = lineProvider(_provider);
    if (known)
        for (const LineFormField& field : known->fields)
            draft.config[platform::toStdString(field.key)] =
                platform::toStdString(field.secret ? secret(field.key) : text(field.key).trimmed());
    // The typed text is kept beside the cleaned number: the checks for a missing or malformed
    // number need the former, the prefix and account checks the latter.
    const QString typedNumber = textOf(draft.config, "number");
    draft.number = cleanNumber(typedNumber);
    if (_provider == QLatin1String("twilio"))
        draft.problem =
            twilioProblem(text(QStringLiteral("sid")).trimmed(), secret(QStringLiteral("token")),
                          text(QStringLiteral("keySid")).trimmed(), savedHas(QStringLiteral("token")));
    if (!draft.problem && _provider == QLatin1String("fxo"))
        draft.problem = gatewayProblem(text(QStringLiteral("host")));
    if (!draft.problem && typedNumber.isEmpty())
        draft.problem = QStringLiteral("Add the phone number.");
    if (!draft.problem)
        draft.problem = notAPhoneNumber(typedNumber);
    // With the provider "fxo" a number may lack the leading plus; for the others "07700900123" is
    // refused if cleaning leaves it in that form.
    if (!draft.problem && _provider != QLatin1String("fxo") && !draft.number.startsWith(QLatin1Char('+')))
        draft.problem = QStringLiteral(
            "Write the number with its country code, e.g. +44 7700 900123 (not starting with 0).");
    // Applies only after a successful account check that returned numbers. Without a check, or
    // with an empty list, the number is taken as typed.
    if (!draft.problem && _accountOk && !_numbers.isEmpty() && !_numbers.contains(draft.number))
        draft.problem = QString::fromUtf16(u"That number isn\u2019t in this Twilio account. Pick one of: ") +
                        QStringList(_numbers).join(QStringLiteral(", "));
    return draft;
}

// Shared by draft() and runTest(), so saving and testing refuse the same input. It also passes on
// whether a password is still missing from the saved config.
std::optional<QString> LineDialogModel::sipProblem(const SipLine& line) const {
    // The number is read as typed first: cleaning drops the letters, and "hello" would read as no number.
    if (std::optional<QString> wrong = notAPhoneNumber(text(QStringLiteral("number"))))
        return wrong;
    return line.problem(!savedHas(QStringLiteral("password")));
}

QCoro::Task<void> LineDialogModel::runCheck() {
    QPointer<LineDialogModel> self(this);
    // One check at a time; _checking stays set until the answer is in.
    if (!showCheck() || _checking)
        co_return;
    _checking = true;
    _message.reset();
    _problemShown = false;
    touch();
    // Remembered before the wait, because the user can switch provider while the request is under
    // way.
    const QString provider = _provider;
    AccountCheck result;
    if (provider == QLatin1String("twilio")) {
        const QString sid = text(QStringLiteral("sid")).trimmed();
        const QString token = secret(QStringLiteral("token"));
        const QString keySid = text(QStringLiteral("keySid")).trimmed();
        // Input that is visibly incomplete is answered here without a request to the provider.
        if (const std::optional<QString> problem = twilioProblem(sid, token, keySid)) {
            result.message = *problem;
        } else {
            auto task = checkTwilio(sid, token, keySid, accountCheckSettings());
            result = co_await std::move(task);
        }
    } else {
        auto task = checkTelnyx(secret(QStringLiteral("apiKey")), accountCheckSettings());
        result = co_await std::move(task);
    }
    // A closed dialog has no use for the answer, and a destroyed one must not be written to.
    if (!self || _closed)
        co_return;
    // Cleared even if the provider changed meanwhile, or no further check could be started.
    _checking = false;
    // A provider chosen meanwhile starts over: the answer is for the one asked.
    if (_provider == provider) {
        _message = result.message;
        if (result.ok) {
            _accountOk = true;
            // The list is kept for Twilio only, since draft() holds the typed number against it.
            // Another provider's numbers serve just to fill in the field below.
            if (provider == QLatin1String("twilio"))
                _numbers = result.numbers;
            // Fills in the first number only when the field is empty, so a typed number is not
            // overwritten.
            if (!result.numbers.isEmpty() && text(QStringLiteral("number")).isEmpty())
                _texts[QStringLiteral("number")] = result.numbers.front();
        }
    }
    touch();
}

QCoro::Task<void> LineDialogModel::runTest() {
    QPointer<LineDialogModel> self(this);
    QPointer<AppModel> model = _model;
    if (!sip() || _testing || !model)
        co_return;
    // The form is read once, so the problem check and the test see the same values even if typing
    // goes on.
    const SipLine line = formSipLine(sipForm());
    _problemShown = false;
    if (const std::optional<QString> problem = sipProblem(line)) {
        _testOk = false;
        _message = *problem;
        touch();
        co_return;
    }
    _testing = true;
    // An empty result means that the test is still running, as opposed to passed or failed.
    _testOk.reset();
    _message =
        QStringLiteral("Signing in to your provider… (the first time, this computer also sets up the phone "
                       "gateway, which takes a minute)");
    touch();
    SipLineTest answer;
    try {
        auto task = model->testSipLine(line.toJson(), lineId());
        answer = co_await std::move(task);
    } catch (const std::exception& error) {
        // An exception is turned into a failed answer, so both outcomes end in the same steps
        // below.
        answer = SipLineTest{false, QString::fromUtf8(error.what())};
    }
    if (!self || _closed)
        co_return;
    _testing = false;
    _testOk = answer.ok;
    _message = answer.result;
    touch();
}

// Checks, writes the row, closes the dialog and then connects the line. True is returned once
// these steps are through, even if connecting failed, because the row is stored by then.
QCoro::Task<bool> LineDialogModel::runSave() {
    QPointer<LineDialogModel> self(this);
    QPointer<AppModel> model = _model;
    if (!model || _closed)
        co_return false;
    Draft made = draft();
    if (made.problem) {
        _message = *made.problem;
        _problemShown = true;
        touch();
        co_return false;
    }
    // The answer is read before the first wait, since the picker belongs to the dialog and may go
    // with it.
    const LineAnswer answer = _picker->shown();
    // Replaces the number as typed with the cleaned one, so the config and the row's own column
    // agree.
    made.config["number"] = platform::toStdString(made.number);
    made.config = answer.putInto(made.config);
    const QString provider = _provider;
    const LineProvider* known = lineProvider(provider);
    // An edited line keeps its label. A new one gets "My number" for sip, otherwise the provider's
    // label, or the provider's key if it is not a known one.
    const QString label = !adding()                          ? textOf(*_line, "label")
                          : provider == QLatin1String("sip") ? QStringLiteral("My number")
                          : known                            ? known->label
                                                             : provider;
    // An earlier "verified" is carried over on an edit, so saving without a new account check does
    // not lower the status.
    const bool verified = _accountOk || (!adding() && textOf(*_line, "status") == QLatin1String("verified"));
    Json row = Json::object();
    row["provider"] = platform::toStdString(provider);
    row["label"] = platform::toStdString(label);
    row["number"] = platform::toStdString(made.number);
    row["config"] = platform::dumpJson(made.config);
    row["status"] = verified ? "verified" : "saved";
    // The mode before this edit, compared further down to see whether answering was switched off.
    const AnswerMode before = LineAnswer::fromJson(_saved).mode();
    qint64 id = 0;
    QString logText;
    try {
        if (adding()) {
            auto inserting = model->db().insert(QStringLiteral("lines"), row);
            // The insert yields the new row's id, which connectLine() needs below.
            id = co_await std::move(inserting);
            logText = QStringLiteral("Added phone line ") + label + QLatin1Char(' ') + made.number;
        } else {
            id = lineId().value_or(0);
            auto updating = model->db().update(QStringLiteral("lines"), id, row);
            co_await std::move(updating);
            logText = QStringLiteral("Changed phone line ") + label + QLatin1Char(' ') + made.number;
        }
        auto logging = model->log(logText);
        co_await std::move(logging);
    } catch (const std::exception& error) {
        // Nothing more happens and the dialog stays open with what was typed.
        qCWarning(actionsLog) << "saving the line failed:" << error.what();
        // The message can only be shown if the dialog's state outlived the wait.
        if (self) {
            _message = QString::fromUtf8(error.what());
            _problemShown = true;
            touch();
        }
        co_return false;
    }
    if (!model)
        co_return false;
    // Listeners are told before the dialog closes, so the page can take up the saved row without
    // waiting for the connection.
    model->notifyListeners();
    const bool changedLine = !adding();
    if (self)
        close();
    // The line is saved; what the engine says about connecting it comes as a toast, failures too.
    try {
        QString said;
        if (provider == QLatin1String("sip")) {
            model->toast(QStringLiteral("Connecting ") + made.number +
                         QString::fromUtf16(u" through your provider\u2026"));
            auto connecting = model->connectLine(id);
            // For other providers the engine is called only when an existing line was switched to
            // off. A line that was already off, or a new one saved as off, causes no call.
            said = co_await std::move(connecting);
        } else if (changedLine && answer.mode() != before && answer.mode() == AnswerMode::off) {
            auto setting = model->setLineAnswer(id, answer.mode(), answer.ringSeconds());
            said = co_await std::move(setting);
        }
        // The model may have gone during the wait, and an empty reply gives no toast.
        if (model && !said.isEmpty())
            model->toast(said);
    } catch (const std::exception& error) {
        qCWarning(actionsLog) << "connecting the saved line failed:" << error.what();
        if (model)
            model->toast(QString::fromUtf8(error.what()));
    }
    co_return true;
}

} // namespace harlune::ui
