#include "harlune_ui/ui/pages/calls/live_calls_panel_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/calls/live_calls_logic.h"
#include "harlune_ui/ui/pages/calls/live_voice_test.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <algorithm>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(panelLog, "harlune.ui.calls.live")

QVariantList bubblesOf(const QList<LiveLine>& lines) {
    QVariantList bubbles;
    for (const LiveLine& line : lines)
        bubbles << bubbleOf(line);
    return bubbles;
}

// Newest first, each keyed by its place from the oldest: a new line is one insert and a line still being
// spoken one change, so the lines already shown keep their delegates.
QList<LiveList::Entry> keyedBubbles(const QList<LiveLine>& lines) {
    QList<LiveList::Entry> entries;
    entries.reserve(lines.size());
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        entries << LiveList::Entry{QString::number(i), bubbleOf(lines.at(i))};
    return entries;
}

} // namespace

LiveCallsPanelModel::LiveCallsPanelModel(QObject* parent)
    : QObject(parent)
    , _now([] { return QDateTime::currentDateTimeUtc(); }) {}

QObject* LiveCallsPanelModel::model() const {
    return _model.data();
}

void LiveCallsPanelModel::setModel(QObject* model) {
    AppModel* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    disconnect(_watch);
    _model = app;
    if (_model)
        _watch = connect(_model, &AppModel::changed, this, &LiveCallsPanelModel::redraw);
    redraw();
    emit modelChanged();
}

void LiveCallsPanelModel::setFull(bool full) {
    if (full == _full)
        return;
    _full = full;
    redraw();
    emit fullChanged();
}

void LiveCallsPanelModel::setView(QQuickItem* view) {
    if (view == _view)
        return;
    _view = view;
    emit viewChanged();
}

void LiveCallsPanelModel::setExtras(UiExtras* extras) {
    if (extras == _extras)
        return;
    _extras = extras;
    redraw();
    emit viewChanged();
}

void LiveCallsPanelModel::setClock(std::function<QDateTime()> now) {
    _now = std::move(now);
    redraw();
}

void LiveCallsPanelModel::redraw() {
    try {
        const LiveSnapshot snapshot = _model ? liveSnapshotOf(*_model) : LiveSnapshot{};
        const bool history = _extras && _extras->hasCallerHistory();
        const LivePanelView view = livePanelView(snapshot, _full, _now(), history);
        QList<LiveList::Entry> calls;
        _liveText.clear();
        QHash<QString, LiveList*> lines;
        for (const LiveCallView& call : view.calls) {
            _liveText.insert(call.room, conversationText(call.lines));
            LiveList* words = _lines.take(call.room);
            if (!words)
                words = new LiveList(this);
            words->apply(keyedBubbles(call.lines));
            lines.insert(call.room, words);
            const QString waiting =
                call.ringing ? QStringLiteral("Ringing you. Answer to talk to the caller yourself.")
                             : QStringLiteral("Waiting for the first words…");
            calls << LiveList::Entry{call.room,
                                     {{QStringLiteral("room"), call.room},
                                      {QStringLiteral("title"), call.title},
                                      {QStringLiteral("status"), call.status},
                                      {QStringLiteral("testCall"), call.testCall},
                                      {QStringLiteral("callerHistory"), call.callerHistory},
                                      {QStringLiteral("waiting"), waiting},
                                      {QStringLiteral("lineCount"), int(call.lines.size())},
                                      {QStringLiteral("lines"), QVariant::fromValue<QObject*>(words)}}};
        }
        QList<LiveList::Entry> recent;
        _recentText.clear();
        for (const RecentCallView& call : view.recent) {
            _recentText << conversationText(call.lines);
            // A room and the moment it ended name a conversation; a repeat of both gets a running number.
            QString key = call.room + u'@' + QString::number(call.endedMs);
            for (int again = 1; std::any_of(recent.cbegin(), recent.cend(),
                                            [&](const LiveList::Entry& entry) { return entry.first == key; });
                 ++again)
                key = call.room + u'@' + QString::number(call.endedMs) + u'#' + QString::number(again);
            recent << LiveList::Entry{key,
                                      {{QStringLiteral("room"), call.room},
                                       {QStringLiteral("title"), call.title},
                                       {QStringLiteral("firstWords"), call.firstCallerWords},
                                       {QStringLiteral("ended"), call.endedText},
                                       {QStringLiteral("bubbles"), bubblesOf(call.lines)}}};
        }
        QVariantList pills;
        for (const LivePill& pill : view.pills)
            pills << QVariantMap{{QStringLiteral("label"), pill.label}, {QStringLiteral("tone"), pill.tone}};
        _shown = view.shown;
        _anyCall = view.anyCall;
        _heading = view.heading;
        _voiceTestLabel = view.voiceTestLabel;
        _pills = pills;
        _calls.apply(calls);
        // The rows of the calls that left are gone now; their lines go once their delegates let go.
        for (LiveList* gone : std::as_const(_lines))
            gone->deleteLater();
        _lines = std::move(lines);
        _recent.apply(recent);
        emit changed();
    } catch (const std::exception& error) {
        qCWarning(panelLog) << "the live calls could not be drawn:" << error.what();
    }
}

void LiveCallsPanelModel::copy(const QString& text) {
    if (!_model)
        return;
    _model->copyToClipboard(text);
    _model->toast(QStringLiteral("Conversation copied"));
}

void LiveCallsPanelModel::copyLive(const QString& room) {
    try {
        copy(_liveText.value(room));
    } catch (const std::exception& error) {
        qCWarning(panelLog) << "the conversation was not copied:" << error.what();
    }
}

void LiveCallsPanelModel::copyRecent(int index) {
    try {
        if (index >= 0 && index < _recentText.size())
            copy(_recentText.at(index));
    } catch (const std::exception& error) {
        qCWarning(panelLog) << "the conversation was not copied:" << error.what();
    }
}

void LiveCallsPanelModel::voiceTest() {
    QPointer<AppModel> model = _model;
    platform::startGuarded(this, runVoiceTest(_view, _model), [model](const QString& message) {
        qCWarning(panelLog) << "the voice test call failed:" << message;
        if (model)
            model->toast(message);
    });
}

void LiveCallsPanelModel::callerHistory(const QString& title) {
    if (!_extras || !_extras->callerHistory)
        return;
    QPointer<AppModel> model = _model;
    try {
        platform::startGuarded(this, _extras->callerHistory(title), [model](const QString& message) {
            qCWarning(panelLog) << "the caller history failed:" << message;
            if (model)
                model->toast(message);
        });
    } catch (const std::exception& error) {
        qCWarning(panelLog) << "the caller history failed:" << error.what();
    }
}

} // namespace harlune::ui

#include "moc_live_calls_panel_model.cpp"
