/*
 * Turns an order map and the session's workspace into what the order row shows, and opens the
 * management page for that order. The static functions hold the rules and take their input as
 * arguments; the instance getters pass them the current workspace and _order. Those results are
 * worked out again on each read, so the changed signal is what makes QML pick up a new order.
 * manage() repeats the visibility check before it starts the page.
 */
#include "brenvik_app/src/cloud/business/hub/manage_order_button.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/website/management_page.h"
#include "brenvik_app/src/workspace.h"
#include "platform/async/start_guarded.h"

#include <QUrl>

#include <cmath>

namespace brenvik {

ManageOrderButtonState::ManageOrderButtonState(QObject* parent)
    : SessionView(parent) {}

void ManageOrderButtonState::setOrder(const QVariantMap& order) {
    // An equal map is dropped here, so bindings are not evaluated again for an order that stayed
    // the same.
    if (_order == order)
        return;
    _order = order;
    emit changed();
}

// The pointer leads into the optional held by the session, so use it at once and don't keep it: it
// dangles when the session replaces or clears its workspace.
const Workspace* ManageOrderButtonState::workspace() const {
    CloudSession* on = session();
    return on && on->workspace() ? &*on->workspace() : nullptr;
}

std::optional<qint64> ManageOrderButtonState::orderIdOf(const QVariantMap& order) {
    const QVariant id = order.value(QStringLiteral("id"));
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    // A double is read as a number, not through its text, which could come out in exponent form.
    // 17.0 gives 17 while 17.5, NaN and infinity give none. The bound 9.0e15 lies below 2^53,
    // where whole doubles are still exact and the cast to qint64 cannot overflow.
    if (id.typeId() == QMetaType::Double) {
        const double number = id.toDouble();
        if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) >= 9.0e15)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    // Other types go through their text, so the integer 17 and the string "17" give the same id.
    return BusinessNumberInput::parseInt(id.toString());
}

// Stricter than orderIdOf: only numeric types count, so an "app_id" held as the string "5" gives
// none, as does a missing key.
std::optional<qint64> ManageOrderButtonState::appIdOf(const QVariantMap& order) {
    const QVariant app = order.value(QStringLiteral("app_id"));
    switch (app.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return app.toLongLong();
    case QMetaType::Double: {
        const double number = app.toDouble();
        if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) >= 9.0e15)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> ManageOrderButtonState::managementPart(const QVariantMap& order) {
    const std::optional<qint64> id = orderIdOf(order);
    if (!id)
        return std::nullopt;
    const QString table = order.value(QStringLiteral("table")).toString();
    // Encoding turns a ":" inside the table into "%3A", so the two separators stay unambiguous.
    // Table "my orders" with id 17 gives "order:my%20orders:17". The encoded bytes are plain
    // ASCII, so fromLatin1 loses nothing.
    return QStringLiteral("order:") + QString::fromLatin1(QUrl::toPercentEncoding(table)) + u':' +
           QString::number(*id);
}

QString ManageOrderButtonState::managementTitle(const QString& wording, qint64 id) {
    // "faDigits" and "fa" share the Persian word and differ in the digits: 17 becomes "۱۷" in the
    // first and stays "17" in the second. Any other wording falls through to English.
    if (wording == u"faDigits")
        return persianDigits(QStringLiteral("سفارش ") + QString::number(id));
    if (wording == u"fa")
        return QStringLiteral("سفارش ") + QString::number(id);
    return QStringLiteral("Order ") + QString::number(id);
}

bool ManageOrderButtonState::rowShown(const Workspace* workspace, const QVariantMap& order) {
    // This null check also covers the callers below: they test rowShown first and reach
    // workspace->can only when it held. Swapping the operands there would dereference a null
    // workspace.
    if (!workspace || !appIdOf(order))
        return false;
    return workspace->can(QStringLiteral("website_manage")) ||
           workspace->can(QStringLiteral("website_orders"));
}

bool ManageOrderButtonState::manageShownFor(const Workspace* workspace, const QVariantMap& order) {
    return rowShown(workspace, order) && workspace->can(QStringLiteral("website_manage")) &&
           orderIdOf(order).has_value();
}

bool ManageOrderButtonState::messagesShownFor(const Workspace* workspace, const QVariantMap& order) {
    // The permission "website_orders" alone is enough here, unlike for managing.
    return rowShown(workspace, order) && orderIdOf(order).has_value();
}

bool ManageOrderButtonState::problemCallShownFor(const Workspace* workspace, const QVariantMap& order) {
    // No order id is needed: an order with id "A12" and a readable app id passes here but fails
    // the two checks above.
    return rowShown(workspace, order) && workspace->can(QStringLiteral("website_manage"));
}

bool ManageOrderButtonState::problemCallShown() const {
    return problemCallShownFor(workspace(), _order);
}

bool ManageOrderButtonState::shown() const {
    return manageShown() || messagesShown();
}

bool ManageOrderButtonState::messagesShown() const {
    return messagesShownFor(workspace(), _order);
}

QString ManageOrderButtonState::messagesKey() const {
    const std::optional<qint64> id = orderIdOf(_order);
    // Id 17 gives "order-messages-17"; an id that does not read gives an empty key.
    return id ? QStringLiteral("order-messages-") + QString::number(*id) : QString();
}

QString ManageOrderButtonState::messagesLabel() const {
    const QString shownIn = wording();
    if (shownIn == u"faDigits" || shownIn == u"fa")
        return QStringLiteral("پیام‌های سفارش");
    return QStringLiteral("Order messages");
}

QString ManageOrderButtonState::tenant() const {
    const Workspace* on = workspace();
    return on ? on->id : QString();
}

bool ManageOrderButtonState::manageShown() const {
    return manageShownFor(workspace(), _order);
}

QString ManageOrderButtonState::manageKey() const {
    const std::optional<qint64> id = orderIdOf(_order);
    return id ? QStringLiteral("manage-order-") + QString::number(*id) : QString();
}

QString ManageOrderButtonState::manageLabel() const {
    const QString shownIn = wording();
    if (shownIn == u"faDigits" || shownIn == u"fa")
        return QStringLiteral("مدیریت سفارش");
    return QStringLiteral("Manage order");
}

void ManageOrderButtonState::manage(QQuickItem* context) {
    const std::optional<qint64> app = appIdOf(_order);
    const std::optional<qint64> id = orderIdOf(_order);
    const std::optional<QString> part = managementPart(_order);
    // QML can call manage() whether or not the button shows, so the rule is checked again. The
    // tests of the optionals guard the dereferences below.
    if (!manageShown() || !app || !id || !part)
        return;
    // The item and the session go in as QPointers, which turn null if either object is destroyed
    // before it is used.
    platform::startGuarded(this, ManagementPage::openSite(QPointer<QQuickItem>(context),
                                                          QPointer<CloudSession>(session()), *app,
                                                          managementTitle(wording(), *id), *part));
}

} // namespace brenvik

#include "moc_manage_order_button.cpp"
