/*
 * Joins each line's row with the live state in the app model for the phone lines page, and runs
 * the page's actions. Each change notice from the model raises the revision and emits changed(),
 * so that bindings call lineView() again. An action goes from an invokable method into a coroutine
 * that opens a dialog or calls the model, and exceptions caught on the way end in fail(). Without
 * a model the page shows the texts for an engine of one's own, and the actions open and remove
 * nothing.
 */
#include "harlune_ui/ui/pages/lines/lines_page_model.h"

#include "harlune_ui/ui/pages/calls/rows.h"
#include "harlune_ui/ui/pages/lines/line_views.h"
#include "harlune_ui/ui/pages/lines/lines_words.h"

#include <QDebug>

#include <exception>

namespace harlune::ui {

namespace words = lines_words;

namespace {

Json rowOf(const QVariantMap& row) {
    Json json = platform::fromVariant(row);
    return json.is_object() ? json : Json::object();
}

} // namespace

// One set is shared by the whole process and returned by reference so that start-up code can fill
// it. Until then both functions are empty, and opening a dialog only logs a warning.
LinesDialogs& defaultLinesDialogs() {
    static LinesDialogs dialogs;
    return dialogs;
}

LinesPageModel::LinesPageModel(QObject* parent)
    : QObject(parent) {}

void LinesPageModel::setModelObject(QObject* model) {
    // An object of another type casts to null, so passing one unsets the current model.
    auto* next = qobject_cast<AppModel*>(model);
    if (_model == next)
        return;
    // The old connection has to go before the model is replaced, or the former model would go on
    // raising the revision.
    QObject::disconnect(_watch);
    _model = next;
    if (_model) {
        _watch = connect(_model, &platform::Notifier::changed, this, [this] {
            // Raised before the signal, so that a binding woken by changed() already reads the new
            // number.
            ++_revision;
            Q_EMIT changed();
        });
    }
    ++_revision;
    Q_EMIT changed();
}

QString LinesPageModel::headText() const {
    return _model && _model->isHosted() ? words::headHosted : words::headOwn;
}

QString LinesPageModel::emptyText() const {
    return _model && _model->isHosted() ? words::emptyHosted : words::emptyOwn;
}

QVariantMap LinesPageModel::lineView(const Json& row) const {
    const LineTileView tile = lineTileView(row);
    std::optional<SipLineStatus> status;
    if (tile.showSipStatus && _model) {
        // The map is copied into a local, which keeps the iterator valid while it is read. A SIP
        // line without an entry keeps an empty status and is shown as not connected.
        const auto all = _model->sipStatus();
        const auto found = all.find(lineIdOf(row));
        if (found != all.end())
            status = found->second;
    }
    const LinePillLook pill = linePill(row, status);
    // Filled for other providers too, with the text of a stopped line; showSipStatus tells the
    // page whether it applies.
    const SipStatusLook sip = sipStatusLine(status);
    QVariantList gateway;
    if (tile.showGateway && _model) {
        for (const auto& [label, value] : _model->gatewaySteps(lineConfigOf(row)))
            gateway.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    }
    // QML reads these values by key, and a misspelt key gives undefined there instead of a build
    // error, so rename keys on both sides.
    return {
        {QStringLiteral("id"), lineIdOf(row)},
        {QStringLiteral("logoText"), tile.logoText},
        {QStringLiteral("simIcon"), tile.simIcon},
        {QStringLiteral("title"), tile.title},
        {QStringLiteral("numberLine"), tile.numberLine},
        {QStringLiteral("showSipStatus"), tile.showSipStatus},
        {QStringLiteral("sipText"), sip.text},
        {QStringLiteral("sipFailed"), sip.failed},
        {QStringLiteral("showInbound"), tile.showInbound},
        {QStringLiteral("showAnswer"), tile.showAnswer},
        {QStringLiteral("showGateway"), tile.showGateway},
        {QStringLiteral("gatewayRows"), gateway},
        {QStringLiteral("landlineText"), tile.landlineText},
        {QStringLiteral("pillWords"), pill.words},
        {QStringLiteral("pillTone"), pill.tone},
    };
}

QVariantMap LinesPageModel::lineView(const QVariantMap& row, int) const {
    return lineView(rowOf(row));
}

// The property is CONSTANT, so QML does not read it again; texts that depend on the model belong
// in headText() or emptyText(). Inside this method words:: still means the namespace, since lookup
// before :: ignores functions.
QVariantMap LinesPageModel::words() const {
    return {
        {QStringLiteral("title"), words::pageTitle},
        {QStringLiteral("forward"), words::forwardButton},
        {QStringLiteral("add"), words::addButton},
        {QStringLiteral("yourLines"), words::yourLines},
        {QStringLiteral("emptyTitle"), words::emptyTitle},
        {QStringLiteral("worksToday"), words::worksToday},
        {QStringLiteral("worksTodayText"), words::worksTodayText},
        {QStringLiteral("gatewayHeading"), words::gatewayHeading},
        {QStringLiteral("gatewayNote"), words::gatewayNote},
        {QStringLiteral("editLine"), words::editLine},
        {QStringLiteral("removeLine"), words::removeLine},
    };
}

// A set given through setDialogs() replaces the defaults as a whole: a function left empty in it
// is not taken from them.
const LinesDialogs& LinesPageModel::dialogs() const {
    return _dialogs ? *_dialogs : defaultLinesDialogs();
}

void LinesPageModel::fail(const QString& what, const std::exception& error) const {
    const QString text = QString::fromUtf8(error.what());
    qWarning().noquote() << what << "failed:" << text;
    if (_model)
        _model->toast(text);
}

void LinesPageModel::addLine(QQuickItem* opener) {
    try {
        // The coroutine starts at once and goes on after the returned task is dropped. Errors
        // inside it are caught there; this try covers what is thrown before its body runs.
        openLine(opener, std::nullopt);
    } catch (const std::exception& error) {
        fail(QStringLiteral("Opening the line dialog"), error);
    }
}

void LinesPageModel::editLine(QQuickItem* opener, const QVariantMap& row) {
    try {
        openLine(opener, rowOf(row));
    } catch (const std::exception& error) {
        fail(QStringLiteral("Opening the line dialog"), error);
    }
}

void LinesPageModel::forwardLandline(QQuickItem* opener, QObject* rows) {
    try {
        auto* read = qobject_cast<Rows*>(rows);
        // When the object is not a Rows, the dialog still opens, with an empty list.
        openLandline(opener, read ? read->rows() : QList<Json>());
    } catch (const std::exception& error) {
        fail(QStringLiteral("Opening the landline dialog"), error);
    }
}

void LinesPageModel::removeLine(const QVariant& id) {
    try {
        remove(lineIdOf(Json{{"id", platform::fromVariant(id)}}));
    } catch (const std::exception& error) {
        fail(QStringLiteral("Removing the line"), error);
    }
}

QCoro::Task<void> LinesPageModel::openLine(QQuickItem* opener, std::optional<Json> row) {
    // The page may be destroyed while the dialog is open. The guard lives in the coroutine frame,
    // so it can be checked after the wait, before fail() touches any member.
    QPointer<LinesPageModel> self(this);
    try {
        // Copied rather than referenced: the function and its captures must last until the dialog
        // closes, even if setDialogs() replaces the set or the page goes away meanwhile.
        const auto open = dialogs().line;
        if (!open || !_model) {
            qWarning() << "lines page: no line dialog";
            co_return;
        }
        auto task = open(opener, _model, std::move(row));
        co_await std::move(task);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("The line dialog"), error);
    }
}

// Works like openLine. The rows are taken by value, so the list stays valid whatever happens to
// the page's Rows during the wait.
QCoro::Task<void> LinesPageModel::openLandline(QQuickItem* opener, QList<Json> rows) {
    QPointer<LinesPageModel> self(this);
    try {
        const auto open = dialogs().landline;
        if (!open || !_model) {
            qWarning() << "lines page: no landline dialog";
            co_return;
        }
        auto task = open(opener, _model, std::move(rows));
        co_await std::move(task);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("The landline dialog"), error);
    }
}

QCoro::Task<void> LinesPageModel::remove(qint64 id) {
    QPointer<LinesPageModel> self(this);
    QPointer<AppModel> model = _model;
    // Ends without a log entry or toast, unlike the dialog coroutines, which warn when there is no
    // model.
    if (!model)
        co_return;
    try {
        auto task = model->removeLine(id);
        co_await std::move(task);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Removing the line"), error);
    }
}

} // namespace harlune::ui

#include "moc_lines_page_model.cpp"
