/*
 * Fetches the dining-room screen's address and code from the engine and turns them into state and
 * wording for a sheet. start() runs the first fetch and reset() a confirmed one; both go through
 * loadScreen(), which lets one fetch run at a time by way of _making and stores either the answer
 * or a failure text. The engine must be set before start(), because loadScreen() reads it when
 * called. showScreenSheet() waits for the dialog to close and then runs the kitchen callback if
 * the result asks for it.
 */
#include "brenvik_app/src/cloud/business/orders/screen/screen_sheet.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace brenvik {

namespace {

// Takes the api by value so the coroutine keeps its own copy while it is suspended. A plain read
// sends an empty object; only a reset carries the "reset" key.
QCoro::Task<ScreenCode> fetchScreenCode(RpcBusinessApi api, bool reset) {
    auto task =
        api.callMap(QStringLiteral("business.screen"), reset ? Json{{"reset", true}} : Json::object());
    const Json answer = co_await std::move(task);
    co_return ScreenCode{engineText(answer, "code"), engineText(answer, "url")};
}

} // namespace

ScreenSheetState::ScreenSheetState(QObject* parent)
    : platform::Notifier(parent)
    , _opener(platform::systemUrlOpener()) {}

void ScreenSheetState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    notifyListeners();
}

void ScreenSheetState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

QString shownScreenAddress(const QString& url) {
    const QString secure = QStringLiteral("https://");
    return url.startsWith(secure) ? url.mid(secure.size()) : url;
}

QString ScreenSheetState::shownUrl() const {
    return shownScreenAddress(url());
}

QString ScreenSheetState::heading() const {
    return inWording(_wording, QStringLiteral("نمایشگر سالن غذاخوری"), QStringLiteral("Dining-room screen"));
}

QString ScreenSheetState::intro() const {
    return inWording(_wording,
                     QStringLiteral("منو و سفارش\u200Cهای آماده را روی تلویزیون یا هر نمایشگر بزرگی نشان "
                                    "دهید. فقط شمارهٔ سفارش و حرف اول نام نمایش داده می\u200Cشود."),
                     QStringLiteral("Show your menu and the orders that are ready on a TV or any big screen. "
                                    "It shows order numbers and first initials only."));
}

QString ScreenSheetState::openStep() const {
    return inWording(_wording, QStringLiteral("۱. روی نمایشگر این را باز کنید"),
                     QStringLiteral("1. On the screen, open"));
}

QString ScreenSheetState::codeStep() const {
    return inWording(
        _wording,
        QStringLiteral("۲. برای نمایش سفارش\u200Cها، تنظیمات را روی نمایشگر باز کنید و این را وارد کنید"),
        QStringLiteral("2. To show orders, open Settings on the screen and type"));
}

QString ScreenSheetState::openLabel() const {
    return inWording(_wording, QStringLiteral("باز کردن نمایشگر"), QStringLiteral("Open the screen"));
}

QString ScreenSheetState::kitchenLabel() const {
    return inWording(_wording, QStringLiteral("نمای آشپزخانه"), QStringLiteral("Kitchen view"));
}

// The first load raises _making too, so the button reads "Making…" during any fetch, not just a
// reset.
QString ScreenSheetState::resetLabel() const {
    if (_making)
        return inWording(_wording, QStringLiteral("در حال ساختن…"), QStringLiteral("Making…"));
    return inWording(_wording, QStringLiteral("کد تازه"), QStringLiteral("New code"));
}

QString ScreenSheetState::note() const {
    return inWording(
        _wording,
        QStringLiteral("هر کس این کد را ببیند می\u200Cتواند سفارش\u200Cهای شما را روی نمایشگر نشان دهد: آن "
                       "را فقط به تیم خود بدهید."),
        QStringLiteral("Anyone who sees the code can show your orders on a screen: keep it to your team."));
}

QString ScreenSheetState::loadingLabel() const {
    return inWording(_wording, QStringLiteral("در حال بارگذاری"), QStringLiteral("Loading"));
}

void ScreenSheetState::start() {
    if (_started)
        return;
    // Set before the fetch and not cleared by a failure: a second start() sends nothing, and a
    // later fetch comes from reset() or a direct loadScreen().
    _started = true;
    QCoro::connect(loadScreen(), this, [] {});
}

void ScreenSheetState::openScreen() {
    // Uses the full url(), not shownUrl(): the shortened form has lost its scheme and would fail
    // the test below.
    const QUrl address(url());
    const QString scheme = address.scheme().toLower();
    // Only a web address goes to the browser: the engine's answer is not trusted to name a file or a script.
    if (!_screen || !address.isValid() || (scheme != u"https" && scheme != u"http") || !_opener)
        return;
    _opener(address);
}

void ScreenSheetState::kitchen() {
    emit closeRequested();
    emit kitchenRequested();
}

void ScreenSheetState::reset(QQuickItem* context) {
    QCoro::connect(resetting(context), this, [] {});
}

QCoro::Task<void> ScreenSheetState::resetting(QQuickItem* context) {
    if (_making)
        co_return;
    const QPointer<ScreenSheetState> self(this);
    ConfirmOptions options;
    options.no = inWording(_wording, QStringLiteral("نگه داشتن"), QStringLiteral("Keep it"));
    options.yesKey = QStringLiteral("screen-reset-yes");
    auto asking = askConfirm(
        context,
        inWording(_wording,
                  QStringLiteral("نمایشگرهایی که کد قدیمی دارند تا وقتی کد تازه رویشان وارد نشود "
                                 "سفارش\u200Cها را نشان نمی\u200Cدهند. منو همچنان نشان داده می\u200Cشود."),
                  QStringLiteral("Screens with the old code stop showing orders until the new one is typed "
                                 "on them. The menu still shows.")),
        inWording(_wording, QStringLiteral("کد تازه برای نمایشگر؟"), QStringLiteral("A new screen code?")),
        inWording(_wording, QStringLiteral("کد تازه"), QStringLiteral("New code")), std::move(options));
    const bool confirmed = co_await std::move(asking);
    // The sheet may be destroyed while the question is open, so self is tested before any member
    // is used again.
    if (!confirmed || !self)
        co_return;
    // _making was not raised while the question was open, so loadScreen() tests it again before
    // sending.
    auto loading = self->loadScreen(true);
    co_await std::move(loading);
}

QCoro::Task<void> ScreenSheetState::loadScreen(bool reset) {
    if (_making)
        co_return;
    const QPointer<ScreenSheetState> self(this);
    const RpcBusinessApi api(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
    // Raised before the first co_await, so a call made while this one waits returns at once.
    _making = true;
    notifyListeners();
    std::optional<ScreenCode> answer;
    QString failure;
    try {
        auto fetching = fetchScreenCode(api, reset);
        answer = co_await std::move(fetching);
    } catch (...) {
        // The failure is kept as text and handled after the try block, so success and failure
        // share the self test and the lowering of _making.
        failure = engineFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // A later success clears an earlier failure: the sheet shows what is true now.
    if (answer) {
        _screen = std::move(answer);
        _error.clear();
    } else {
        // _screen is left alone: after a failed reset the earlier address and code stay readable
        // beside the error.
        _error = failure;
    }
    _making = false;
    notifyListeners();
}

QCoro::Task<void> showScreenSheet(QQuickItem* context, QObject* engine, std::function<void()> onKitchen) {
    const QPointer<QObject> engineGuard(engine);
    QVariantMap properties{{QStringLiteral("engine"), QVariant::fromValue<QObject*>(engine)},
                           {QStringLiteral("wording"), wordingAt(context)}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Business/ScreenSheetDialog.qml")), std::move(properties));
    const QVariant kitchen = co_await std::move(showing);
    // An invalid QVariant reads as false, so a dialog that closes without a result does not open
    // the kitchen view.
    if (kitchen.toBool() && onKitchen)
        onKitchen();
}

} // namespace brenvik

#include "moc_screen_sheet.cpp"
