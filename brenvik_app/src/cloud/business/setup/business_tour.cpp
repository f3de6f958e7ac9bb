/*
 * Leads a person through a list of steps in an overlay above a page and reports whether they
 * reached the end. showTour makes the dialog, hands its state the steps, opens it and waits for
 * the reply. On each step change the state drops the old rectangle and emits locateWanted; the
 * view answers with locate(), which measures the new target and marks the step ready. next() and
 * skip() end the tour, and whichever comes first sets _ended, after which both do nothing.
 */
#include "brenvik_app/src/cloud/business/setup/business_tour.h"

#include "brenvik_app/src/cloud/business/setup/tour_layout.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QUrl>

#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(businessTourLog, "brenvik.business.tour")

} // namespace

TourOverlayState::TourOverlayState(QObject* parent)
    : QObject(parent)
    , _steps(businessTour()) {}

void TourOverlayState::setSteps(std::vector<TourStep> steps) {
    _steps = std::move(steps);
    _index = 0;
    _ready = false;
    _target.reset();
    emit changed();
    emit locateWanted();
}

void TourOverlayState::setOverlay(QQuickItem* overlay) {
    if (_overlay == overlay)
        return;
    // Without this the former overlay's size changes would go on emitting changed here.
    if (_overlay)
        disconnect(_overlay, nullptr, this, nullptr);
    _overlay = overlay;
    // The bubble follows the overlay's size.
    if (overlay) {
        connect(overlay, &QQuickItem::widthChanged, this, &TourOverlayState::changed);
        connect(overlay, &QQuickItem::heightChanged, this, &TourOverlayState::changed);
    }
    emit changed();
}

void TourOverlayState::setPage(QQuickItem* page) {
    if (_page == page)
        return;
    _page = page;
    emit changed();
}

void TourOverlayState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
}

void TourOverlayState::setBubbleHeight(qreal height) {
    // qFuzzyCompare compares relative to the values and is no use near zero, where the height
    // starts; adding 1 to both sides avoids that.
    if (qFuzzyCompare(_bubbleHeight + 1, height + 1))
        return;
    _bubbleHeight = height;
    emit changed();
}

const TourStep* TourOverlayState::step() const {
    // Null for an empty list, which is why each caller tests the result.
    return _index >= 0 && _index < count() ? &_steps[std::size_t(_index)] : nullptr;
}

QRectF TourOverlayState::bubble() const {
    if (!_overlay)
        return {};
    return tourBubbleRect(_overlay->size(), _target, _bubbleHeight);
}

qreal TourOverlayState::bubbleWidth() const {
    return _overlay ? tourBubbleWidth(_overlay->size()) : 0;
}

QString TourOverlayState::title() const {
    const TourStep* shown = step();
    // A step may leave out its title, but text() calls the step's text without a test, so every
    // step has to provide one.
    return shown && shown->title ? shown->title(_wording) : QString();
}

QString TourOverlayState::text() const {
    const TourStep* shown = step();
    return shown ? shown->text(_wording, _target.has_value()) : QString();
}

QString TourOverlayState::counter() const {
    return tour_words::counter(_wording, _index, count());
}

QString TourOverlayState::skipLabel() const {
    return tour_words::skip(_wording);
}

QString TourOverlayState::nextLabel() const {
    return last() ? tour_words::done(_wording) : tour_words::next(_wording);
}

void TourOverlayState::locate() {
    const TourStep* shown = step();
    if (!shown || !_overlay || _ended)
        return;
    QQuickItem* root =
        _page ? _page.data() : (_overlay->window() ? _overlay->window()->contentItem() : nullptr);
    std::optional<QRectF> found = findTourTarget(root, _overlay, shown->targets);
    // Leaves a margin on all four sides, so the highlight is wider and taller than the element by
    // twice grow.
    if (found)
        found = found->adjusted(-tour_layout::grow, -tour_layout::grow, tour_layout::grow, tour_layout::grow);
    _target = found;
    // Set even when no target was found: the bubble can then show without a highlight, and text()
    // tells the step so.
    _ready = true;
    emit changed();
}

void TourOverlayState::next() {
    if (_ended)
        return;
    // An empty list also counts as being on the last step, so the first call finishes with true.
    if (last()) {
        // Set before the signal, so a receiver that calls next() or skip() again cannot finish the
        // tour twice.
        _ended = true;
        emit finished(true);
        return;
    }
    ++_index;
    _ready = false;
    // The page may have moved under the overlay: the old rectangle goes until the new one is measured.
    _target.reset();
    emit changed();
    emit locateWanted();
}

void TourOverlayState::skip() {
    if (_ended)
        return;
    _ended = true;
    emit finished(false);
}

QCoro::Task<bool> showTour(QPointer<QQuickItem> context, std::vector<TourStep> steps) {
    if (!context || !context->window()) {
        qCWarning(businessTourLog) << "the tour needs a shown page";
        co_return false;
    }
    QPointer<harlune::ui::DialogReply> reply = new harlune::ui::DialogReply;
    QPointer<QObject> tour = harlune::ui::makeOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/BusinessPages/BusinessTour.qml")),
        {{QStringLiteral("reply"), QVariant::fromValue<QObject*>(reply.data())},
         {QStringLiteral("wording"), wordingAt(context)}});
    auto* state = tour ? tour->property("tourState").value<TourOverlayState*>() : nullptr;
    if (!state) {
        // The reply has no parent yet at this point, so it is deleted by hand; once the state is
        // found, the tour owns it.
        delete reply;
        delete tour;
        co_return false;
    }
    reply->setParent(tour);
    state->setSteps(std::move(steps));
    QMetaObject::invokeMethod(tour, "open");
    // A tour whose window goes while it is shown ends the flow as cancelled.
    harlune::ui::DialogReply::Answer answer(reply.data());
    const QVariant closedWith = co_await answer;
    // Only a boolean true counts as completed. A reply closed without a value, or with one of
    // another type, gives false.
    const bool completed = closedWith.typeId() == QMetaType::Bool && closedWith.toBool();
    // The window may have taken the tour with it during the wait, in which case the pointer is
    // null.
    if (tour)
        tour->deleteLater();
    co_return completed;
}

} // namespace brenvik

#include "moc_business_tour.cpp"
