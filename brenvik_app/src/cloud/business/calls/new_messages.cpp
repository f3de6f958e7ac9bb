/*
 * Offers the new message requests as entries for a view and marks single ones done in the engine's
 * data. The constructor fixes the query, setEngine() gives the rows their source, and each change
 * of the rows is passed on as this object's own notification. entries() is computed afresh from
 * the current rows at each read. After an update the rows are reloaded, and the finished message
 * no longer meets the condition.
 */
#include "brenvik_app/src/cloud/business/calls/new_messages.h"

#include "brenvik_app/src/cloud/business/calls/call_texts.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "platform/json/json.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(businessCallsLog)

namespace brenvik {

namespace {

// A missing or null field reads as empty, and a value that is not a string is shown as its JSON
// text, so the number 42 becomes "42".
QString messageField(const Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end() || found->is_null())
        return {};
    return found->is_string() ? platform::stringOf(*found) : platform::dumpJsonQ(*found);
}

} // namespace

NewMessagesState::NewMessagesState(QObject* parent)
    : platform::Notifier(parent) {
    // The link's data calls take a plain condition with "?" places; the values go as arguments.
    _rows.setTable(QStringLiteral("requests"));
    _rows.setWhere(QStringLiteral("status = ? AND kind = ?"));
    // The order follows the question marks: the first value is the status, the second the kind.
    _rows.setArgs({QStringLiteral("new"), QStringLiteral("message")});
    _rows.setOrderBy(QStringLiteral("id DESC"));
    connect(&_rows, &harlune::ui::Rows::rowsChanged, this, [this] { notifyListeners(); });
}

NewMessagesState::~NewMessagesState() = default;

void NewMessagesState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    _rows.setModelObject(engine);
    notifyListeners();
}

void NewMessagesState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

QVariantList NewMessagesState::entries() const {
    QVariantList out;
    const QList<Json>& rows = _rows.rows();
    // The limit counts entries made, not rows read, so a skipped row does not use up one of the
    // twenty places.
    for (qsizetype i = 0; i < rows.size() && out.size() < shownAtMost; ++i) {
        const Json& row = rows.at(i);
        // The id is what markDone() needs later, so a row without a usable one is left out.
        const auto id = engineWhole(row, "id");
        if (!row.is_object() || !id)
            continue;
        // Trimming comes before the empty test, so a name of blanks falls through to the phone
        // number and then to the general word.
        QString title = messageField(row, "name").trimmed();
        if (title.isEmpty())
            title = messageField(row, "phone").trimmed();
        if (title.isEmpty())
            title = callsWord(_wording, QStringLiteral("Caller"));
        out.append(QVariantMap{{QStringLiteral("id"), *id},
                               {QStringLiteral("key"), QStringLiteral("message-") + QString::number(*id)},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("summary"), messageField(row, "summary")}});
    }
    return out;
}

QString NewMessagesState::doneLabel() const {
    return callsWord(_wording, QStringLiteral("Done"));
}

QString NewMessagesState::okLabel() const {
    return callsWord(_wording, QStringLiteral("OK"));
}

QString NewMessagesState::messageLabel() const {
    return callsWord(_wording, QStringLiteral("Message"));
}

void NewMessagesState::markDone(qint64 id) {
    // Nothing is left to do on completion, as markingDone() reloads or reports its failure itself.
    QCoro::connect(markingDone(id), this, [] {});
}

QCoro::Task<void> NewMessagesState::markingDone(qint64 id) {
    // This object and the model can both be destroyed while the update is awaited, so both are
    // held by guarded pointers and tested again afterwards.
    const QPointer<NewMessagesState> self(this);
    QPointer<harlune::ui::AppModel> model = qobject_cast<harlune::ui::AppModel*>(_engine.data());
    if (!model)
        co_return;
    try {
        Json done = Json::object();
        done["status"] = "done";
        auto updating = model->db().update(QStringLiteral("requests"), id, std::move(done));
        co_await std::move(updating);
        if (self)
            self->_rows.reload();
    } catch (...) {
        const QString failure = engineFailureText(std::current_exception());
        qCWarning(businessCallsLog) << "message" << id << "not marked done:" << failure;
        if (model)
            model->toast(failure);
    }
}

} // namespace brenvik

#include "moc_new_messages.cpp"
