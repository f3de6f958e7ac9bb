/*
 * Loads the members through a CustomersApi, hands them to the list model and tells the view what
 * to show. start() and load() lead to _load(), whose answer goes through setAnswer() or ends as an
 * error sentence. Wording and query are passed on to the list, which does the matching, so a
 * search sends no request.
 */
#include "brenvik_app/src/cloud/business/hub/customers_screen.h"

#include "brenvik_app/src/cloud/business/hub/customers_texts.h"
#include "brenvik_app/src/cloud/business/hub/member_sheet.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {
Q_LOGGING_CATEGORY(customersLog, "brenvik.hub.customers")
}

namespace texts = customers_texts;

CustomersScreenState::CustomersScreenState(QObject* parent)
    : QObject(parent) {
    // The title, listShown and nobodyShown depend on the row count, which the list can change by
    // itself.
    connect(&_list, &MemberListModel::countChanged, this, &CustomersScreenState::changed);
}

void CustomersScreenState::setModelObject(QObject* model) {
    auto* appModel = qobject_cast<harlune::ui::AppModel*>(model);
    if (appModel == _model)
        return;
    _model = appModel;
    // The next load makes a new front over the new model. No load starts here, and the members
    // already shown stay.
    _api.reset();
    emit modelChanged();
}

void CustomersScreenState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    _list.setWording(wording);
    emit changed();
}

void CustomersScreenState::setQuery(const QString& query) {
    if (query == _query)
        return;
    _query = query;
    _list.setQuery(query);
    emit changed();
}

QString CustomersScreenState::countTitle() const {
    return texts::memberCount(_wording, _list.rowCount());
}

void CustomersScreenState::setAnswer(CustomersAnswer answer) {
    _list.setMembers(std::move(answer.members));
    _pointsOn = answer.points;
    _loaded = true;
    _loadError.clear();
    emit changed();
}

// Counts the start, not the success: after a failed first load only load() tries again.
void CustomersScreenState::start() {
    if (_started)
        return;
    _started = true;
    load();
}

void CustomersScreenState::load() {
    const quint64 current = ++_loads;
    // Making the front can throw before any task exists; the catch shows that failure like one
    // from the request.
    try {
        QCoro::connect(_load(current, api()), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(customersLog) << "members not asked for:" << failure.what();
        _loadError = failureSentence(std::current_exception());
        emit changed();
    }
}

std::shared_ptr<const CustomersApi> CustomersScreenState::api() {
    if (!_api)
        _api = CustomersApi::make(_model.data());
    return _api;
}

// The front is taken as a shared pointer by value, so it outlives the wait even when
// setModelObject() drops the screen's own.
QCoro::Task<void> CustomersScreenState::_load(quint64 load, std::shared_ptr<const CustomersApi> api) {
    QPointer<CustomersScreenState> self = this;
    std::optional<CustomersAnswer> answer;
    QString failure;
    try {
        auto task = api->customers();
        answer = co_await std::move(task);
    } catch (...) {
        failure = failureSentence(std::current_exception());
    }
    // Only the latest load is shown, and only while the screen is.
    if (!self || load != _loads)
        co_return;
    if (answer) {
        setAnswer(std::move(*answer));
        co_return;
    }
    qCInfo(customersLog) << "members did not come:" << failure;
    _loadError = failure;
    emit changed();
}

QVariantMap CustomersScreenState::memberAt(int row) const {
    const Member* member = _list.memberAt(row);
    return member ? MemberSheetState::memberMap(*member) : QVariantMap();
}

QString CustomersScreenState::word(const QString& name) const {
    return texts::word(_wording, name);
}

QVariantMap CustomersScreenState::words() const {
    return texts::words(_wording);
}

} // namespace brenvik

#include "moc_customers_screen.cpp"
