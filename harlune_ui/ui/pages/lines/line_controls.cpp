/*
 * Runs the per-line controls of the lines page: who answers a line, and whether it is answered
 * here at all. Both keep a row given by the page and send changes to the engine through the shared
 * run(), which handles the busy state, the reply and failures. The row itself is not altered by a
 * change, so a control shows new settings once the page passes in an updated row. One signal,
 * changed(), covers all of this, and the answer control also uses it to keep its picker in step.
 */
#include "harlune_ui/ui/pages/lines/line_controls.h"

#include "harlune_ui/ui/pages/lines/line_views.h"
#include "harlune_ui/ui/pages/lines/lines_words.h"

#include <QDebug>

#include <exception>
#include <stdexcept>

namespace harlune::ui {

namespace words = lines_words;

void LineControlBase::setModelObject(QObject* model) {
    // An object of another type becomes null here and counts as having no model.
    auto* next = qobject_cast<AppModel*>(model);
    if (_model == next)
        return;
    _model = next;
    Q_EMIT changed();
}

void LineControlBase::setLineMap(const QVariantMap& line) {
    if (_lineMap == line)
        return;
    _lineMap = line;
    _line = platform::fromVariant(line);
    // The other methods look up keys in _line, so it is kept an object even when the map converts
    // to something else.
    if (!_line.is_object())
        _line = Json::object();
    // The subclass takes over the new row before changed() goes out, so listeners do not see the
    // new line with the old derived state.
    lineChanged();
    Q_EMIT changed();
}

void LineControlBase::setLine(const Json& row) {
    setLineMap(platform::toVariant(row.is_object() ? row : Json::object()).toMap());
}

qint64 LineControlBase::lineId() const {
    return lineIdOf(_line);
}

Json LineControlBase::config() const {
    return lineConfigOf(_line);
}

QCoro::Task<void> LineControlBase::run(std::function<QCoro::Task<QString>()> start, QString what) {
    // The page may drop this control while the engine works, so members are touched after the wait
    // only if it still exists.
    QPointer<LineControlBase> self(this);
    _busy = true;
    Q_EMIT changed();
    try {
        auto change = start();
        QString answer = co_await std::move(change);
        if (!self)
            co_return;
        _busy = false;
        _reply = answer;
        Q_EMIT changed();
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        qWarning().noquote() << what << "failed:" << text;
        if (!self)
            co_return;
        // A failed change frees the control again but leaves the previous reply in place.
        _busy = false;
        Q_EMIT changed();
        if (_model)
            _model->toast(text);
    }
}

LineAnswerControl::LineAnswerControl(QObject* parent)
    : LineControlBase(parent) {
    // A pick is applied at once; there is no separate save step.
    _picker.onChanged = [this](LineAnswer answer) { apply(answer); };
    connect(this, &LineControlBase::changed, this, &LineAnswerControl::syncPicker);
}

void LineAnswerControl::lineChanged() {
    _picker.setAnswer(LineAnswer::fromJson(config()));
}

void LineAnswerControl::syncPicker() {
    // The picker is locked during a change, so a second pick cannot overlap the first. Once the
    // engine has replied, its reply stands in for the picker's summary.
    _picker.setEnabled(!busy());
    _picker.setShowSummary(!hasReply());
}

QCoro::Task<void> LineAnswerControl::apply(LineAnswer answer) {
    if (!model()) {
        qWarning() << "line answer: no model";
        co_return;
    }
    // The model, id and answer are captured by value, so the request keeps to the line it was made
    // for even if the control is given another row meanwhile.
    QPointer<AppModel> engine = model();
    const qint64 id = lineId();
    auto task = run(
        [engine, id, answer] {
            if (!engine)
                throw std::logic_error("the engine model is gone");
            return engine->setLineAnswer(id, answer.mode(), answer.ringSeconds());
        },
        QStringLiteral("Changing who takes the calls"));
    co_await std::move(task);
}

bool InboundSwitch::checked() const {
    // config() returns a copy, which must be held in a variable for the iterator to stay valid.
    // Only a JSON true counts: a missing key, a number or a text reads as off.
    const Json settings = config();
    const auto found = settings.find("inbound");
    return found != settings.end() && found->is_boolean() && found->get<bool>();
}

QString InboundSwitch::label() const {
    return busy() ? words::settingUp : words::answerHere;
}

QString InboundSwitch::note() const {
    // No note is shown while the switch is off, nor for the provider "fxo".
    if (!checked() || lineTextOf(line().value("provider", Json())) == QLatin1String("fxo"))
        return {};
    return QStringLiteral("Duz answers calls to this number while ") + _appName +
           QStringLiteral(" is open. Turn off to give the number back to its previous setup.");
}

void InboundSwitch::setAppName(const QString& name) {
    if (_appName == name)
        return;
    _appName = name;
    Q_EMIT changed();
}

void InboundSwitch::toggle(bool on) {
    try {
        // A click during a running change is dropped, not queued.
        if (busy())
            return;
        turn(on);
    } catch (const std::exception& error) {
        qWarning() << "inbound switch:" << error.what();
    }
}

QCoro::Task<void> InboundSwitch::turn(bool on) {
    if (!model()) {
        qWarning() << "inbound switch: no model";
        co_return;
    }
    QPointer<AppModel> engine = model();
    const qint64 id = lineId();
    auto task = run(
        [engine, id, on] {
            if (!engine)
                throw std::logic_error("the engine model is gone");
            return engine->setInbound(id, on);
        },
        QStringLiteral("Turning answering here on or off"));
    co_await std::move(task);
}

} // namespace harlune::ui

#include "moc_line_controls.cpp"
