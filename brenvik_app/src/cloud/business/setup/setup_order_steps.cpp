/*
 * Backs the two set-up steps that fill in ordering and the menu. In both, loadData reads what the
 * business already has, the forms or the import hand changes back to the step, and save checks
 * them before anything is sent. The ordering step keeps its own copies of the ordering and the
 * alerts and shows them through two child forms. The menu step leaves its content in the import's
 * draft and takes its dish count from the flow's overview, which therefore has to be refreshed
 * after dishes change elsewhere. Work that goes on after a co_await checks a QPointer first,
 * because the step can be destroyed while a request runs.
 */
#include "brenvik_app/src/cloud/business/setup/setup_order_steps.h"

#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_draft.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>

#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

namespace brenvik {

Q_LOGGING_CATEGORY(lcSetupOrdering, "brenvik.business.setup.ordering")

namespace {

// Takes the English first, while inWording takes the Persian first; swapping the two here would
// compile and show the wrong language.
QString orderText(const QString& wording, const char* english, const char* persian) {
    return inWording(wording, QString::fromUtf8(persian), QString::fromUtf8(english));
}

struct DeliveryCheck {
    const char* key;
    // Whether 0 is refused as well as negative numbers: a fee or minimum order of 0 passes, a
    // delivery distance of 0 does not.
    bool zeroRefused;
    const char* english;
    const char* persian;
};

// In the order they are looked at.
const DeliveryCheck deliveryChecks[] = {
    {"delivery_fee", false, "Enter a delivery fee (0 for free delivery).",
     "هزینهٔ ارسال را وارد کنید (0 برای ارسال رایگان)."},
    {"min_order", false, "Enter a valid minimum order.", "حداقل سفارش معتبر وارد کنید."},
    {"delivery_radius_km", true, "Enter a valid delivery distance greater than 0.",
     "فاصلهٔ ارسال معتبر و بیشتر از 0 وارد کنید."},
};

} // namespace

// Works on its own copy of the ordering. Text of spaces counts as blank, so a "min_order" of "  "
// becomes "0" while "12" stays. "delivery_fee" has no starting value: left blank, it is refused by
// orderingProblem once delivery is on.
Ordering orderingDefaults(Ordering ordering) {
    static const QList<QPair<QString, QString>> starting{
        {QStringLiteral("collection_time"), QStringLiteral("15–20 minutes")},
        {QStringLiteral("delivery_time"), QStringLiteral("30–45 minutes")},
        {QStringLiteral("min_order"), QStringLiteral("0")},
        {QStringLiteral("delivery_radius_km"), QStringLiteral("8")}};
    for (const auto& [key, value] : starting) {
        bool found = false;
        for (auto& entry : ordering.values) {
            // The search goes on after a match, so a key that occurs twice has both entries looked
            // at and is not appended again.
            if (entry.first != key)
                continue;
            found = true;
            if (entry.second.trimmed().isEmpty())
                entry.second = value;
        }
        if (!found)
            ordering.values.append({key, value});
    }
    return ordering;
}

std::optional<QString> orderingProblem(const Ordering& ordering, const QString& wording) {
    // With delivery off the three values are not looked at, so a blank fee does not hold up a
    // business that offers collection alone.
    if (!ordering.delivery)
        return std::nullopt;
    for (const DeliveryCheck& check : deliveryChecks) {
        bool number = false;
        const double value = ordering.value(QString::fromLatin1(check.key)).trimmed().toDouble(&number);
        if (!number || !std::isfinite(value) || value < 0 || (check.zeroRefused && value == 0))
            return orderText(wording, check.english, check.persian);
    }
    return std::nullopt;
}

// Both forms are made with this object as parent, so the handlers that capture it do not outlive
// it by much more than its own destruction. The step, not the form, holds the values that save
// sends.
SetupOrderingState::SetupOrderingState(QObject* parent)
    : SetupLoadingBodyState(parent)
    , _form(new OrderingFormState(this))
    , _alertsForm(new OrderAlertsFormState(this)) {
    _form->setHandler([this](const Ordering& ordering) { setOrdering(ordering); });
    // The compact form changes only the ring; the record read stays otherwise.
    _alertsForm->setHandler([this](const OrderAlerts& alerts) {
        // Until the alerts have been read there is no record to change; accepting an edit here
        // would create one that save then sends.
        if (!_alerts)
            return;
        _alerts = alerts;
        showAlerts();
        emit changed();
    });
    // Wording and the right to change alerts both come from the flow, so the forms made before it
    // was set have to be given them again.
    connect(this, &SetupBodyState::flowChanged, this, [this] {
        _form->setWording(wording());
        showAlerts();
    });
}

// Brings the alerts form in line with the step. Call it after a change of _alerts or of the flow,
// since the form does not look at either by itself.
void SetupOrderingState::showAlerts() {
    _alertsForm->setWording(wording());
    _alertsForm->setEditable(mayChangeAlerts());
    _alertsForm->setAlerts(_alerts);
}

QString SetupOrderingState::wording() const {
    return flow() ? flow()->wording() : QStringLiteral("en");
}

// Edits in the form arrive here through its handler. The error is cleared because it may concern
// the value just changed; the checks run again on the next save.
void SetupOrderingState::setOrdering(const Ordering& ordering) {
    _ordering = ordering;
    _form->setOrdering(ordering);
    clearError();
    emit changed();
}

QVariantMap SetupOrderingState::words() const {
    const QString w = wording();
    return {
        {QStringLiteral("heading"), orderText(w, "When a new order comes in", "وقتی سفارش تازه می\u200Cرسد")},
        {QStringLiteral("alertsNote"),
         orderText(w, "Reminders and phone calls: Settings → New-order alerts.",
                   "یادآوری\u200Cها و تماس\u200Cهای تلفنی: تنظیمات ← هشدار سفارش تازه.")}};
}

// A missing flow, session or workspace counts as no permission. save relies on this when it goes
// through flow()->session() right after the call.
bool SetupOrderingState::mayChangeAlerts() const {
    CloudSession* session = flow() ? flow()->session() : nullptr;
    return session && session->workspace() && session->workspace()->isAdmin();
}

// Reads the alerts and then the ordering, one after the other. A failed alerts read is swallowed,
// while a failed ordering read leaves this coroutine as an exception, with _ordering still empty
// so that save refuses.
QCoro::Task<void> SetupOrderingState::loadData() {
    const QPointer<SetupOrderingState> self(this);
    // Alerts that cannot be read only hide their section.
    std::optional<OrderAlerts> alerts;
    try {
        CloudSession* session = flow() ? flow()->session() : nullptr;
        if (session && !tenant().isEmpty()) {
            auto reading = orderAlerts(session->api(), tenant());
            alerts = co_await std::move(reading);
        }
    } catch (...) {
        qCInfo(lcSetupOrdering) << "The order alerts could not be read.";
    }
    // Nothing of this object may be touched before this check. That is why the alerts were read
    // into a local variable and not straight into _alerts.
    if (!self)
        co_return;
    _alerts = std::move(alerts);
    showAlerts();
    auto fetching = fetchOrdering(flowApi());
    const Ordering ordering = co_await std::move(fetching);
    if (!self)
        co_return;
    // The starting values become part of the ordering itself, not just of what the form shows: a
    // blank "delivery_radius_km" is saved as "8" even if nobody edits the form.
    _ordering = orderingDefaults(ordering);
    _form->setWording(wording());
    _form->setOrdering(*_ordering);
}

QCoro::Task<bool> SetupOrderingState::save() {
    if (!_ordering)
        co_return false;
    // The copy lives in the coroutine's frame, so an edit made while the request runs, or the end
    // of this object, does not alter the values being saved.
    const Ordering ordering = *_ordering;
    const QString w = wording();
    if (!ordering.collection && !ordering.delivery)
        co_return fail(orderText(w, "Choose collection, delivery or both in Settings → Features.",
                                 "تحویل حضوری، ارسال یا هر دو را در تنظیمات ← امکانات انتخاب کنید."));
    if (const std::optional<QString> problem = orderingProblem(ordering, w))
        co_return fail(*problem);
    const QPointer<SetupOrderingState> self(this);
    auto saving = saveOrdering(flowApi(), ordering.collection, ordering.delivery, ordering.values);
    co_await std::move(saving);
    // The ordering is already stored at this point, so the answer is true even though the alerts
    // are then not sent.
    if (!self)
        co_return true;
    // This comes second: if storing the alerts throws, the ordering stays saved and the exception
    // leaves save, so another press sends both again.
    if (_alerts && mayChangeAlerts()) {
        // "accept_minutes" is in the body in either case, as null when no number is set, so the
        // absence of a number is sent explicitly.
        Json body{{"ring", _alerts->ring}, {"accept_minutes", nullptr}};
        if (_alerts->acceptMinutes)
            body["accept_minutes"] = *_alerts->acceptMinutes;
        auto storing = saveOrderAlerts(flow()->session()->api(), tenant(), std::move(body));
        OrderAlerts stored = co_await std::move(storing);
        if (self) {
            // The answer replaces the local record, so the form shows what was stored and not
            // merely what was asked for.
            _alerts = std::move(stored);
            showAlerts();
        }
    }
    co_return true;
}

SetupMenuState::SetupMenuState(QObject* parent)
    : SetupLoadingBodyState(parent)
    , _import(new SavedMenuImportPageState(this)) {
    // Each change of the draft clears the message.
    connect(_import, &SavedMenuImportPageState::changed, this, [this] {
        clearError();
        emit changed();
    });
}

SetupMenuState::~SetupMenuState() {
    // The import is a child and is deleted after this destructor has run. Disconnecting first
    // keeps a change signalled during close() from running the lambda on an object being taken
    // apart.
    disconnect(_import, nullptr, this, nullptr);
    _import->close();
}

QString SetupMenuState::wording() const {
    return flow() ? flow()->wording() : QStringLiteral("en");
}

// Also 0 without a flow or an overview. save uses this number to choose between replacing the menu
// and adding to it.
int SetupMenuState::dishes() const {
    return flow() && flow()->overview() ? int(flow()->overview()->menuItems) : 0;
}

QVariantMap SetupMenuState::words() const {
    const QString w = wording();
    const int count = dishes();
    const QString english =
        QStringLiteral("Your menu has ") +
        (count == 1 ? QStringLiteral("1 dish") : QString::number(count) + QStringLiteral(" dishes"));
    // U+2066 and U+2069 isolate the number as a left-to-right run, so that it keeps its place
    // inside the right-to-left sentence.
    const QString persian = QStringLiteral("منوی شما ") + QChar(0x2066) + QString::number(count) +
                            QChar(0x2069) + QStringLiteral(" غذا دارد");
    return {
        {QStringLiteral("dishCount"), inWording(w, persian, english)},
        {QStringLiteral("seeAndChange"), orderText(w, "See and change", "مشاهده و ویرایش")},
        {QStringLiteral("addMore"),
         orderText(w, "Add more from a photo of your menu:", "افزودن غذای بیشتر از عکس منو:")},
        {QStringLiteral("skipNote"),
         orderText(
             w,
             "You can skip this and add your menu later. Connect your own ChatGPT or Claude account through "
             "AI connectors to help fill in your menu and menu pictures later.",
             "می\u200Cتوانید این مرحله را رد کنید و بعداً منو را اضافه کنید. حساب ChatGPT یا Claude خودتان را "
             "از طریق اتصال\u200Cهای هوش مصنوعی وصل کنید تا بعداً در تکمیل منو و عکس\u200Cهای آن کمک کند.")},
        {QStringLiteral("byHand"),
         orderText(w, "Or add your dishes one by one", "یا غذاها را یکییکی اضافه کنید")}};
}

// Needs the flow to be set. It confirms that the business's app exists, then starts the import and
// waits for it, so the step counts as loaded when the draft can be used.
QCoro::Task<void> SetupMenuState::loadData() {
    const QPointer<SetupMenuState> self(this);
    const RpcBusinessApi api = flowApi();
    harlune::ui::AppModel* model = api.model();
    const std::optional<qint64> app = flow()->overview() ? flow()->overview()->app : std::nullopt;
    if (!model || !app)
        throw BusinessNotConnected();
    auto finding = model->apps().app(*app);
    const std::optional<harlune::BuiltApp> built = co_await std::move(finding);
    if (!self)
        co_return;
    if (!built)
        throw BusinessNotConnected();
    // Set once the app has been found; save does nothing while it is empty.
    _appId = app;
    _import->setWording(wording());
    _import->setModelObject(model);
    _import->setAppId(*app);
    _import->start();
    // The changed signal may come while the import is still loading, so loading() is asked again
    // after each one. self is tested first because _import is read through this object.
    while (self && _import->loading())
        co_await qCoro(_import, &SavedMenuImportPageState::changed);
    if (!self)
        co_return;
    // The import reports its failure as text; throwing it makes the load fail in the same way as
    // the errors above.
    if (!_import->error().isEmpty())
        throw platform::UserError(_import->error());
}

// Goes by the state of the draft: already saved, read and waiting for its dishes to be stored,
// holding input not yet read, or untouched. An untouched draft is accepted if the business has
// dishes by other means.
QCoro::Task<bool> SetupMenuState::save() {
    SavedMenuDraft* draft = _import->draft();
    if (!loaded() || !draft || !_appId)
        co_return false;
    const QPointer<SetupMenuState> self(this);
    const QString w = wording();
    draft->setWording(w);
    if (draft->phase() == BusinessMenuDraft::Phase::Reading)
        co_return false;
    // Waits for the draft's pending write before judging it. self comes first in the check below,
    // so the draft is not touched once the step is gone.
    auto keeping = draft->kept();
    co_await std::move(keeping);
    if (!self || draft->photoError())
        co_return false;
    // Going back and pressing Next again ends here, so the same dishes are not added twice.
    if (draft->saved())
        co_return true;
    if (draft->phase() != BusinessMenuDraft::Phase::Choose) {
        // The problems are looked at before the draft is marked approved; one that is approved
        // already goes straight on to storing.
        if (!draft->approved()) {
            if (const std::optional<QString> problem = draft->problems())
                co_return fail(*problem);
            draft->setApproved(true);
        }
        const std::vector<harlune::MenuDish> picked = draft->picked();
        // With no dish ticked nothing is sent, yet the draft is still marked as saved and the step
        // is passed.
        if (!picked.empty()) {
            std::vector<Json> rows;
            for (const harlune::MenuDish& dish : picked)
                rows.push_back(dish.toJson());
            // A business without dishes takes the read menu as its menu; otherwise the dishes are added.
            const bool replace = dishes() == 0;
            // With 0 dishes on the overview and 12 picked, replace is true and the 12 become the
            // menu; with 5 there already it is false and the 12 are added.
            auto storing = flowApi().model()->apps().saveMenu(*_appId, std::move(rows), replace);
            co_await std::move(storing);
            if (!self)
                co_return false;
        }
        // Comes after the request has succeeded. If storing throws, the draft stays unsaved and
        // the next press sends the dishes again.
        draft->setSaved(true);
        co_return true;
    }
    if (draft->hasInput())
        co_return fail(orderText(w, "Tap “Read my menu” first.", "ابتدا «خواندن منو» را بزنید."));
    // Dishes may have been added by hand since the overview was read, so it is fetched anew. The
    // flow has its own pointer because it can outlive this step, and it keeps the fresh overview
    // even then.
    const QPointer<SetupFlowState> owner(flow());
    auto reading = fetchOverview(flowApi());
    BusinessOverview overview = co_await std::move(reading);
    if (owner)
        owner->keepOverview(std::move(overview));
    if (!self)
        co_return false;
    // dishes() now counts from the overview just handed to the flow.
    if (dishes() > 0)
        co_return true;
    co_return fail(orderText(w, "Add your menu: a photo, a PDF, the text, or your dishes one by one.",
                             "منو را با عکس، فایل پیدیاف یا متن وارد کنید؛ یا غذاها را یکییکی اضافه کنید."));
}

QCoro::Task<void> SetupMenuState::saveForLater() {
    // Nothing of this object is used after the wait, so no QPointer is needed here.
    if (SavedMenuDraft* draft = _import->draft()) {
        auto keeping = draft->kept();
        co_await std::move(keeping);
    }
}

void SetupMenuState::menuClosed() {
    platform::startGuarded(this, _menuClosed());
}

QCoro::Task<void> SetupMenuState::_menuClosed() {
    const QPointer<SetupMenuState> self(this);
    const QPointer<SetupFlowState> owner(flow());
    try {
        auto reading = fetchOverview(flowApi());
        BusinessOverview overview = co_await std::move(reading);
        // The flow takes the overview and this step signals the new count, so both must still
        // exist.
        if (self && owner) {
            owner->keepOverview(std::move(overview));
            // The dish count on show follows the menu as the screen left it.
            emit changed();
        }
    } catch (...) {
        // The count stays as it was; Next reads the overview again anyway.
    }
}

} // namespace brenvik

#include "moc_setup_order_steps.cpp"
