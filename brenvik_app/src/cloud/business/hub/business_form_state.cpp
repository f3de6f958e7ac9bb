/*
 * Keeps what a business form shows in one map. Changes to a field, the wording, the currency, the
 * menu or the outcome of a save end in rebuild(), which takes a new map from buildView() and
 * signals only when it differs. The menu is fetched by itself once, when the first engine is set,
 * and after that only through retryMenu().
 */
#include "brenvik_app/src/cloud/business/hub/business_form_state.h"

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

// Text that does not parse, or that parses to something else such as a list, gives an empty
// object, so callers always get an object.
Json formObjectOf(const QString& text) {
    const std::optional<Json> parsed = platform::parseJson(text.toUtf8());
    return parsed && parsed->is_object() ? *parsed : Json::object();
}

BusinessFormState::BusinessFormState(QObject* parent)
    : QObject(parent) {
    connect(this, &BusinessFormState::formChanged, this, [this] { rebuild(); });
}

harlune::ui::AppModel* BusinessFormState::model() const {
    return qobject_cast<harlune::ui::AppModel*>(_engine.data());
}

void BusinessFormState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    _engine = engine;
    emit engineChanged();
    if (_engine && !_menuStarted) {
        _menuStarted = true;
        platform::startGuarded(this, _loadMenu());
    }
}

void BusinessFormState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
    rebuild();
}

void BusinessFormState::setCurrency(const QString& currency) {
    const QString shown = currency.isEmpty() ? QStringLiteral("£") : currency;
    if (shown == _currency)
        return;
    _currency = shown;
    emit currencyChanged();
    rebuild();
}

// A null field leaves the noted problems as they are; a named one loses its own problem before the
// form is rebuilt.
void BusinessFormState::edited(const char* field) {
    if (field)
        _problems.remove(QString::fromLatin1(field));
    emit formChanged();
}

std::function<void(std::optional<QString>)> BusinessFormState::saveReport() {
    // A save may report after the form is gone; the guarded pointer then makes the report do
    // nothing.
    return [self = QPointer<BusinessFormState>(this)](std::optional<QString> text) {
        if (!self)
            return;
        self->_saveError = std::move(text);
        self->rebuild();
    };
}

void BusinessFormState::retryMenu() {
    platform::startGuarded(this, _loadMenu());
}

QCoro::Task<void> BusinessFormState::_loadMenu() {
    const QPointer<BusinessFormState> self(this);
    const RpcBusinessApi api(model());
    std::optional<BusinessMenu> menu;
    std::optional<QString> base;
    std::optional<QString> failed;
    try {
        auto asking = fetchMenu(api);
        menu = co_await std::move(asking);
        auto overview = fetchOverview(api);
        base = (co_await std::move(overview)).address;
    } catch (...) {
        failed = failureSentence(std::current_exception());
        // Menu and address count as one: if only the address fails, the fetched menu is dropped
        // too. A menu from an earlier load stays in place beside the error.
        menu.reset();
    }
    // The form may have been destroyed during an await, so no member is touched between the first
    // await and this check.
    if (!self)
        co_return;
    if (menu) {
        _menu = std::move(menu);
        _photoBase = std::move(base);
        _menuError.reset();
    } else {
        _menuError = failed;
    }
    rebuild();
}

void BusinessFormState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

} // namespace brenvik

#include "moc_business_form_state.cpp"
