/*
 * Loads the collection and delivery settings, keeps them in step with the form and saves them.
 * load() fetches an Ordering and gives it to the form; from then on the form's handler replaces
 * _ordering at every edit, and save() sends what _ordering holds at that moment. Both run as
 * coroutines that can outlast the screen, so they check a QPointer to it after waiting, before
 * touching members.
 */
#include "brenvik_app/src/cloud/business/details/ordering_screen.h"

#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/details/details_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"

namespace brenvik {

OrderingScreenState::OrderingScreenState(QObject* parent)
    : QObject(parent)
    , _form(new OrderingFormState(this)) {
    // Handing the Ordering back lets the form's switches and shown fields follow the edit. It
    // causes no loop, because setOrdering() does not report.
    _form->setHandler([this](const Ordering& ordering) {
        _ordering = ordering;
        _form->setOrdering(ordering);
        emit changed();
    });
}

void OrderingScreenState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    emit engineChanged();
}

void OrderingScreenState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    _form->setWording(wording);
    emit changed();
}

void OrderingScreenState::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    emit changed();
}

RpcBusinessApi OrderingScreenState::api() const {
    // The cast gives null when the engine is unset, destroyed or of another type, and that null is
    // passed on.
    return RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

QString OrderingScreenState::state() const {
    if (_loadError)
        return QStringLiteral("error");
    return _ordering ? QStringLiteral("ready") : QStringLiteral("loading");
}

QVariantMap OrderingScreenState::words() const {
    return {{QStringLiteral("title"), detailsWord(_wording, QStringLiteral("Collection and delivery"))},
            {QStringLiteral("loading"), detailsWord(_wording, QStringLiteral("Loading"))}};
}

void OrderingScreenState::load() {
    if (_loadStarted)
        return;
    // Set before the coroutine starts, so a second call while the first still waits starts
    // nothing.
    _loadStarted = true;
    QCoro::connect(_load(), this, [] {});
}

QCoro::Task<void> OrderingScreenState::_load() {
    QPointer<OrderingScreenState> self(this);
    try {
        // Kept in a named local for the reason given in _save().
        auto reading = fetchOrdering(api());
        Ordering ordering = co_await std::move(reading);
        if (!self)
            co_return;
        _ordering = ordering;
        // The form is filled before changed() goes out, so whoever then reads "ready" finds it
        // built.
        _form->setOrdering(ordering);
    } catch (...) {
        if (!self)
            co_return;
        _loadError = failureSentence(std::current_exception());
    }
    emit changed();
}

void OrderingScreenState::save() {
    QCoro::connect(_save(), this, [] {});
}

QCoro::Task<void> OrderingScreenState::_save() {
    if (!_ordering || _saving.busy())
        co_return;
    const RpcBusinessApi front = api();
    // A copy, so edits made during the save do not alter what is being sent; they stay in
    // _ordering for the next save. The kinds are not sent.
    const Ordering ordering = *_ordering;
    QPointer<OrderingScreenState> self(this);
    // Tells run() whether the screen, and with it the _saving it points to, still exists.
    const QPointer<QObject> owner(this);
    std::function<QCoro::Task<void>()> action = [front, ordering] {
        return saveOrdering(front, ordering.collection, ordering.delivery, ordering.values);
    };
    auto notify = [self] {
        if (self)
            emit self->changed();
    };
    // Named first: g++ 12 releases a temporary made inside a co_await operand twice.
    auto saving = PanelSaving::run(owner, &_saving, QStringLiteral("ordering"), _context, _wording,
                                   std::move(action), std::move(notify));
    co_await std::move(saving);
}

} // namespace brenvik

#include "moc_ordering_screen.cpp"
