// The deliveries page's actions: each change goes to the engine as a page action (busy, the failure in the
// snack bar, a refresh), opening the sheets it needs first.

#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/board_view.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_links.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_state.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"

#include <QVariantList>

namespace brenvik {

namespace {

namespace page_words = deliveries_page_words;

// Joins the parts that are not blank, so "12 Mill Lane" with an empty postcode gives "12 Mill
// Lane" with no trailing comma. The trim is for the test alone; the parts go in as they came.
QString addressOf(const Delivery& delivery) {
    QStringList parts;
    for (const QString& part : {delivery.address, delivery.postcode}) {
        if (!part.trimmed().isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Opens the tab of the delivery's driver, then rebuilds so that _cards holds that tab's rows
// before its index is looked up. An id not on the board still becomes the highlight but leaves the
// tab as it is, and cardShown is skipped when no card has the key.
void DeliveriesPageState::pick(const QString& id) {
    const Delivery* delivery = openDelivery(id);
    _highlighted = id;
    if (delivery)
        _selectedTab = driverIdOf(*delivery);
    rebuild();
    const int index = _cards->indexOf(QStringLiteral("delivery-") + id);
    if (index >= 0)
        emit cardShown(index);
}

void DeliveriesPageState::assign(const QString& id) {
    if (!_board || disposed())
        return;
    const Delivery* delivery = openDelivery(id);
    if (!delivery)
        return;
    // Taken as a copy for the callback: the delivery pointer leads into _board, which a refresh
    // may replace while the sheet is open.
    const QString current = driverIdOf(*delivery);
    const QPointer<DeliveriesPageState> self(this);
    QObject* sheet =
        makeAssignSheet(*delivery, *_board, _onDuty, _wording, this, [self, id, current](QString chosen) {
            if (!self || !self->alive())
                return;
            // The same driver again (or nobody for a delivery nobody has) changes nothing.
            if (chosen != current)
                self->startAction(self->assignTo(id, chosen));
        });
    if (sheet)
        emit assignSheetRequested(sheet);
}

// Looks the delivery up again by id, because the board may have changed since the sheet or card
// was shown; one that has gone ends the action without a call. An empty driver is sent as none,
// which takes the delivery back.
QCoro::Task<void> DeliveriesPageState::assignTo(QString id, QString driver) {
    const Delivery* delivery = openDelivery(id);
    if (!delivery)
        co_return;
    // Copied before the first wait, since the refresh at the end of run() replaces the board the
    // pointer leads into.
    const Json order = delivery->id;
    std::optional<QString> sent;
    if (!driver.isEmpty())
        sent = driver;
    const QPointer<DeliveriesPageState> self(this);
    auto running = run([self, order, sent]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto assigning = self->api().assign(order, sent);
        co_await std::move(assigning);
    });
    co_await std::move(running);
}

// Accepts the engine's suggested driver for one delivery. A delivery found here implies a board,
// so _board can be read without its own test; no suggestion, or an empty one, changes nothing.
void DeliveriesPageState::confirm(const QString& id) {
    const Delivery* delivery = openDelivery(id);
    if (!delivery || _busy)
        return;
    const auto suggested = _board->suggestions.find(delivery->id);
    if (suggested == _board->suggestions.end() || suggested->second.isEmpty())
        return;
    startAction(assignTo(id, suggested->second));
}

// Moves work away from a driver: a single delivery goes straight to its assign sheet, while two or
// more first raise a chooser with one entry each. The page waits for the pick; nothing is sent
// from here.
void DeliveriesPageState::reassign(const QString& driverId) {
    if (!_board || _busy || driverId.isEmpty())
        return;
    const std::vector<Delivery> run = tabDeliveries(*_board, driverId);
    if (run.empty())
        return;
    if (run.size() == 1) {
        assign(deliveryIdText(run.front()));
        return;
    }
    QVariantList entries;
    for (const Delivery& delivery : run) {
        const QString id = deliveryIdText(delivery);
        entries << QVariantMap{{QStringLiteral("key"), QStringLiteral("reassign-order-") + id},
                               {QStringLiteral("id"), id},
                               {QStringLiteral("title"), deliveryTitle(delivery, _wording)},
                               {QStringLiteral("subtitle"), addressOf(delivery)}};
    }
    emit reassignChooserRequested(page_words::text(QStringLiteral("chooseToReassign"), _wording), entries);
}

// While _dragging is set, refreshNow() stores no answer, including one asked for before the drag
// began, so the rows stay put until endDrag().
void DeliveriesPageState::beginDrag() {
    if (_dragging)
        return;
    _dragging = true;
    emit changed();
}

void DeliveriesPageState::endDrag() {
    if (!_dragging)
        return;
    _dragging = false;
    emit changed();
}

void DeliveriesPageState::moveInRun(int from, int to) {
    startAction(reorderRun(from, to));
}

// Moves one delivery inside the selected driver's run and sends the whole new order. Positions
// outside the run, or equal ones, end it before anything changes, and so does the unassigned tab,
// which has no run.
QCoro::Task<void> DeliveriesPageState::reorderRun(int from, int to) {
    if (!_board || _selectedTab.isEmpty())
        co_return;
    std::vector<Delivery> run = tabDeliveries(*_board, _selectedTab);
    const int size = static_cast<int>(run.size());
    if (from < 0 || from >= size || to < 0 || to >= size || from == to)
        co_return;
    Delivery moved = run[from];
    // The target position counts in the list after the removal: moving 0 to 2 in A, B, C leaves B,
    // C, and inserting at 2 gives B, C, A. As to is below the old size, the insert position is at
    // most the end.
    run.erase(run.begin() + from);
    run.insert(run.begin() + to, std::move(moved));
    // Shown at once; the refresh after the call brings the engine's order.
    _board = reorderedBoard(*_board, run);
    rebuild();
    std::vector<Json> ids;
    for (const Delivery& delivery : run)
        ids.push_back(delivery.id);
    // Held by value along with the ids, so the call names the run that was moved even if another
    // tab is selected meanwhile.
    const QString driver = _selectedTab;
    const QPointer<DeliveriesPageState> self(this);
    auto running = this->run([self, driver, ids]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto sending = self->api().reorder(driver, ids);
        co_await std::move(sending);
    });
    co_await std::move(running);
}

// Asks the engine to plan the selected run afresh. The guards match bestOrderEnabled in
// buildView(), and the new order is shown by the refresh that run() makes, as the answer itself is
// not used.
void DeliveriesPageState::bestOrder() {
    if (!_board || _busy || _selectedTab.isEmpty() || tabDeliveries(*_board, _selectedTab).empty())
        return;
    const QString driver = _selectedTab;
    const QPointer<DeliveriesPageState> self(this);
    startAction(run([self, driver]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto planning = self->api().optimise(driver);
        co_await std::move(planning);
    }));
}

// Starts placing a delivery on the map. _fixing keeps a copy, so the placing survives board
// refreshes, and it ends with placeAt() or cancelPlace().
void DeliveriesPageState::fix(const QString& id) {
    const Delivery* delivery = openDelivery(id);
    if (!delivery)
        return;
    _fixing = *delivery;
    _highlighted = id;
    rebuild();
}

// Starts the same placing from the map itself, but leaves the highlighted card as it was.
void DeliveriesPageState::longPress(const QString& id) {
    const Delivery* delivery = openDelivery(id);
    if (!delivery)
        return;
    _fixing = *delivery;
    rebuild();
}

void DeliveriesPageState::place(const QString& id, double lat, double lng) {
    startAction(placeAt(id, lat, lng));
}

QCoro::Task<void> DeliveriesPageState::placeAt(QString id, double lat, double lng) {
    if (!_fixing)
        co_return;
    // The point given is for the delivery being fixed, whatever id the map reports.
    Q_UNUSED(id);
    const Json order = _fixing->id;
    // Cleared before the call goes out: the map leaves placing mode at once, and a second point
    // reported meanwhile finds nothing to place.
    _fixing.reset();
    rebuild();
    const QPointer<DeliveriesPageState> self(this);
    auto running = run([self, order, lat, lng]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto locating = self->api().locate(order, lat, lng);
        co_await std::move(locating);
    });
    co_await std::move(running);
}

void DeliveriesPageState::cancelPlace() {
    if (!_fixing)
        return;
    _fixing.reset();
    rebuild();
}

// Refuses a delivery that has a driver. The delivery is handed on by value, so the check can wait
// on the person while the board is replaced.
void DeliveriesPageState::doneWithoutDriver(const QString& id) {
    const Delivery* delivery = openDelivery(id);
    if (!delivery || _busy || !driverIdOf(*delivery).isEmpty())
        return;
    startAction(finishUnassigned(*this, _context, *delivery));
}

void DeliveriesPageState::openSettings() {
    if (!_board || disposed())
        return;
    if (QObject* settings = makeSettings(*this, this))
        emit settingsRequested(settings);
}

void DeliveriesPageState::openReport() {
    if (disposed())
        return;
    const QPointer<DeliveriesPageState> self(this);
    // The lambda captures nothing and takes the page as a parameter, because a coroutine keeps its
    // parameters in its own frame while captures live in the closure, which is gone once this
    // statement ends.
    startAction([](QPointer<DeliveriesPageState> page) -> QCoro::Task<void> {
        auto loading = loadReport(*page, page.data());
        QObject* report = co_await std::move(loading);
        if (page && page->alive() && report)
            emit page->reportRequested(report);
        else if (report)
            report->deleteLater();
    }(self));
}

// Deletes a closed sheet only when it is this page's child, and does so later, so a sheet that is
// still in the middle of its own signal can finish.
void DeliveriesPageState::dropSheet(QObject* sheet) {
    if (sheet && sheet->parent() == this)
        sheet->deleteLater();
}

} // namespace brenvik
