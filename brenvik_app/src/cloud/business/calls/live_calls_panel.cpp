/*
 * Turns the engine model's live snapshot into ready-made values for the view: a heading, three
 * pills, and one map per call with its transcript bubbles. A changed model, wording, host hook or
 * clock, and each change the model signals, leads to redraw(), which rebuilds all of it from
 * nothing and emits changed(). The same pass stores raw lines and numbers by room, so
 * copyConversation() and callerHistory(), which are given only a room, act on what was last drawn.
 * The free functions keep no state and work from their arguments alone.
 */
#include "brenvik_app/src/cloud/business/calls/live_calls_panel.h"

#include "brenvik_app/src/cloud/business/calls/live_words.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/pages/calls/live_calls_logic.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

// Only declared here; simple_calls_list.cpp defines the category. The declaration has to stay
// outside the namespace, as the definition does, or the two would name different functions.
Q_DECLARE_LOGGING_CATEGORY(businessCallsLog)

namespace brenvik {

namespace {

// A call the engine has not reported on for this long has left the line.
constexpr qint64 kLiveStaleMs = 120'000;

// Hours and minutes in the local time zone, or nothing for an invalid time. The characters U+2066
// and U+2069 isolate the text as left to right, so that a time such as 14:05 keeps its order
// inside a right-to-left sentence.
QString isolatedTime(const QDateTime& at, const QString& wording) {
    if (!at.isValid())
        return {};
    return QStringLiteral("\u2066") +
           localDigits(wording, at.toLocalTime().toString(QStringLiteral("HH:mm"))) +
           QStringLiteral("\u2069");
}

// The engine's note is recognised by its exact English words after trimming. A caller who says
// "Call ended" does not match, because the line must also be a note.
bool isCallEnded(const harlune::LiveLine& line) {
    return line.who == u"note" && line.text.trimmed() == u"Call ended";
}

} // namespace

QString businessLiveStatus(const QString& room, const harlune::ui::LiveCallInfo& call,
                           const harlune::ui::LiveSnapshot& snapshot, const QString& wording) {
    // The order of these checks is the precedence. Ringing hides everything else, and a speaking
    // caller is named before the person who took over or the AI.
    if (snapshot.ringing.count(room))
        return liveWord(wording, QStringLiteral("Ringing you"));
    if (call.caller == u"speaking") {
        // A name is stored when somebody speaks in the caller's place. With the name "Desk" the
        // status becomes "Desk (as caller) is speaking".
        const auto as = snapshot.callerAs.find(room);
        if (as != snapshot.callerAs.end())
            return as->second + liveWord(wording, QStringLiteral(" (as caller) is speaking"));
        return liveWord(wording, QStringLiteral("The caller is speaking"));
    }
    // The agent's state is read only while nobody has taken the call over. Whatever is neither
    // "speaking" nor "thinking", an empty state included, reads as listening.
    const auto taker = snapshot.takenOver.find(room);
    if (taker == snapshot.takenOver.end()) {
        if (call.agent == u"speaking")
            return liveWord(wording, QStringLiteral("AI is speaking"));
        if (call.agent == u"thinking")
            return liveWord(wording, QStringLiteral("AI is thinking"));
        return liveWord(wording, QStringLiteral("Listening"));
    }
    // Both endings begin with a space because they are joined straight onto the name, and that
    // space is part of the key in the word table.
    return taker->second + liveWord(wording, snapshot.ownerSpeaking.contains(room)
                                                 ? QStringLiteral(" is speaking")
                                                 : QStringLiteral(" is on the call"));
}

QVariantMap businessLiveBubble(const harlune::LiveLine& line, const QString& wording) {
    const QString separator = u' ' + listSeparatorOf(wording) + u' ';
    const QString time = isolatedTime(line.at, wording);
    // A note has only these two keys; the caller, label, text and italic keys exist on spoken
    // lines alone, so a reader must look at "note" first.
    if (line.who == u"note") {
        const QString text = isCallEnded(line) ? liveWord(wording, QStringLiteral("Call ended")) : line.text;
        return {{QStringLiteral("note"), true}, {QStringLiteral("noteText"), text + separator + time}};
    }
    const bool caller = line.who == u"caller";
    QString label = line.name.value_or(QString());
    // Covers a missing name and a name that is present but empty.
    if (label.isEmpty())
        label = liveWord(wording, caller ? QStringLiteral("Caller") : QStringLiteral("AI"));
    label += separator + time;
    if (!line.done)
        label +=
            separator + liveWord(wording, caller ? QStringLiteral("hearing…") : QStringLiteral("speaking…"));
    // The block mark after unfinished text is added to the bubble only. The stored lines stay
    // without it, so a copied conversation does not contain it.
    return {{QStringLiteral("note"), false},
            {QStringLiteral("caller"), caller},
            {QStringLiteral("label"), label},
            {QStringLiteral("text"), line.done ? line.text : line.text + QStringLiteral(" ▍")},
            {QStringLiteral("italic"), caller && !line.done}};
}

QString businessConversationText(const QList<harlune::LiveLine>& lines, const QString& wording) {
    // The engine UI's rule for who said what; only "Call ended" follows the wording.
    QList<harlune::LiveLine> worded = lines;
    // The loop changes the copy: iterating it as non-const detaches it from the list passed in,
    // which the panel keeps for later copies.
    for (harlune::LiveLine& line : worded) {
        if (isCallEnded(line))
            line.text = liveWord(wording, QStringLiteral("Call ended"));
    }
    return harlune::ui::conversationText(worded);
}

BusinessLiveCallsPanel::BusinessLiveCallsPanel(QObject* parent)
    : QObject(parent)
    , _now([] { return QDateTime::currentDateTime(); }) {}

QObject* BusinessLiveCallsPanel::model() const {
    return _model;
}

void BusinessLiveCallsPanel::setModel(QObject* model) {
    // An object of another type casts to null and is treated like no model, which leaves the panel
    // empty.
    auto* app = qobject_cast<harlune::ui::AppModel*>(model);
    if (app == _model)
        return;
    // Ends only the link to the previous model, through its stored handle; otherwise that model
    // would go on triggering redraws. On the first call the handle is empty and this does nothing.
    disconnect(_watch);
    _model = app;
    if (_model)
        _watch = connect(_model, &harlune::ui::AppModel::changed, this, &BusinessLiveCallsPanel::redraw);
    redraw();
}

void BusinessLiveCallsPanel::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    redraw();
}

void BusinessLiveCallsPanel::setExtras(harlune::ui::UiExtras* extras) {
    if (_extras == extras)
        return;
    _extras = extras;
    redraw();
}

void BusinessLiveCallsPanel::setClock(std::function<QDateTime()> now) {
    _now = std::move(now);
    redraw();
}

QVariantMap BusinessLiveCallsPanel::words() const {
    QVariantMap out;
    // The English text is both the key the view looks up and the source of the translation, so a
    // change here must be made in the view and the word table too.
    for (const char* english : {"Caller history", "Copy conversation", "test call", "Audio level"})
        out.insert(QString::fromUtf8(english), liveWord(_wording, QString::fromUtf8(english)));
    return out;
}

void BusinessLiveCallsPanel::redraw() {
    // Everything is cleared before the model is looked at, so a missing model or a list of stale
    // calls leaves nothing behind and shown() turns false.
    _calls.clear();
    _pills.clear();
    _heading.clear();
    _lines.clear();
    _numbers.clear();
    if (_model) {
        const harlune::ui::LiveSnapshot snapshot = harlune::ui::liveSnapshotOf(*_model);
        const QDateTime now = _now();
        const bool history = _extras && _extras->callerHistory;
        int speaking = 0;
        int thinking = 0;
        int callers = 0;
        // With the limit of 120,000 ms, a report 119,999 ms old is still shown and one exactly
        // 120,000 ms old is skipped. A time ahead of the clock gives a negative age and stays.
        // Skipped calls are left out of the counts and cannot be copied either.
        for (const auto& [room, call] : snapshot.calls) {
            // A call without the time of its last report counts as just reported.
            if (call.at.isValid() && call.at.msecsTo(now) >= kLiveStaleMs)
                continue;
            const auto text = snapshot.text.find(room);
            const QList<harlune::LiveLine> lines =
                text == snapshot.text.end() ? QList<harlune::LiveLine>{} : text->second;
            const bool ringing = snapshot.ringing.count(room) > 0;
            QVariantList bubbles;
            for (const harlune::LiveLine& line : lines)
                bubbles.append(businessLiveBubble(line, _wording));
            // Filled only while there are no lines, so the sentence gives way to the first bubble.
            const QString waiting =
                !lines.isEmpty() ? QString()
                : ringing        ? liveWord(_wording,
                                            QStringLiteral("Ringing you. Answer to talk to the caller yourself."))
                                 : liveWord(_wording, QStringLiteral("Waiting for the first words…"));
            _calls.append(QVariantMap{
                {QStringLiteral("room"), room},
                {QStringLiteral("key"), QStringLiteral("live-") + room},
                {QStringLiteral("title"),
                 call.number.isEmpty() ? liveWord(_wording, QStringLiteral("Caller")) : call.number},
                {QStringLiteral("status"), businessLiveStatus(room, call, snapshot, _wording)},
                {QStringLiteral("testCall"), snapshot.testsRunning || harlune::ui::isVoiceTest(room)},
                {QStringLiteral("callerHistory"), history && harlune::ui::looksLikePhoneNumber(call.number)},
                {QStringLiteral("historyKey"), QStringLiteral("caller-history-") + room},
                {QStringLiteral("waiting"), waiting},
                {QStringLiteral("canCopy"), !lines.isEmpty()},
                {QStringLiteral("lines"), bubbles}});
            // The unformatted lines are kept beside the bubbles, since the clipboard text is built
            // from who spoke and what was said, not from labels.
            _lines.insert(room, lines);
            _numbers.insert(room, call.number);
            // Each comparison adds 0 or 1. The caller is counted apart from the agent, so one call
            // with a speaking caller and a thinking agent raises two pills, and the pills may add
            // up to more than the heading.
            speaking += call.agent == u"speaking";
            thinking += call.agent == u"thinking";
            callers += call.caller == u"speaking";
        }
        const int n = int(_calls.size());
        if (n > 0) {
            // This wording uses one form for every count, with local digits, while English needs
            // its own singular for 1.
            if (persianWording(_wording))
                _heading = localDigits(_wording, QString::number(n)) +
                           liveWord(_wording, QStringLiteral(" calls on the line now"));
            else
                _heading = n == 1 ? QStringLiteral("1 call on the line now")
                                  : QString::number(n) + QStringLiteral(" calls on the line now");
            // The label's trailing space separates it from the count and belongs to the table key:
            // "AI speaking " with 2 gives "AI speaking 2".
            const auto pill = [this](const char* text, int count, const char* tone) {
                return QVariantMap{
                    {QStringLiteral("label"), liveWord(_wording, QString::fromLatin1(text)) +
                                                  localDigits(_wording, QString::number(count))},
                    {QStringLiteral("tone"), QString::fromLatin1(tone)}};
            };
            _pills = {pill("AI speaking ", speaking, "green"), pill("Thinking ", thinking, "amber"),
                      pill("Callers speaking ", callers, "blue")};
        }
    }
    emit changed();
}

void BusinessLiveCallsPanel::copyConversation(const QString& room) {
    // A room that was not part of the last redraw has no entry, so a late click on a call that has
    // left does nothing.
    if (!_model || !_lines.contains(room))
        return;
    _model->copyToClipboard(businessConversationText(_lines.value(room), _wording));
    _model->toast(liveWord(_wording, QStringLiteral("Conversation copied")));
}

void BusinessLiveCallsPanel::callerHistory(const QString& room) {
    // The conditions behind the call's callerHistory flag are tested again, because the host's
    // hook may have changed or gone since the flag was drawn.
    const QString number = _numbers.value(room);
    if (!_extras || !_extras->callerHistory || !harlune::ui::looksLikePhoneNumber(number))
        return;
    // The callback holds its own guarded pointer. If the model is destroyed before the failure
    // arrives, the message is still logged and the toast is left out; if the panel has moved to
    // another model, the toast still goes to the one in use at the click.
    QPointer<harlune::ui::AppModel> model = _model;
    try {
        platform::startGuarded(this, _extras->callerHistory(number), [model](const QString& message) {
            qCWarning(businessCallsLog) << "the caller history failed:" << message;
            if (model)
                model->toast(message);
        });
    } catch (const std::exception& error) {
        // Reached when calling the opener itself throws. This path only logs, while a failure
        // reported through the callback also shows a toast.
        qCWarning(businessCallsLog) << "the caller history failed:" << error.what();
    }
}

} // namespace brenvik

#include "moc_live_calls_panel.cpp"
