/*
 * Runs the loads of a grow section and lets only the newest one change what is shown. A load asks
 * the subclass's fetch for a Keep, checks that the section still lives and that no later load has
 * started, then stores the data through it and calls rebuild. Page changes go straight to rebuild,
 * without a new request.
 */
#include "brenvik_app/src/cloud/business/hub/grow/grow_loading_section.h"

#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QQuickItem>

namespace brenvik {

GrowLoadingSection::GrowLoadingSection(QObject* parent)
    : QObject(parent) {}

void GrowLoadingSection::setScreen(GrowScreenState* screen) {
    if (screen == _screen)
        return;
    // Without this the page left behind would go on triggering rebuilds here.
    if (_screen)
        disconnect(_screen, nullptr, this, nullptr);
    _screen = screen;
    if (_screen)
        connect(_screen, &GrowScreenState::changed, this, [this] { rebuild(); });
    rebuild();
}

bool GrowLoadingSection::canLoad(const GrowScreenState& screen) const {
    return screen.session() && !screen.tenant().isEmpty();
}

QString GrowLoadingSection::wording() const {
    return _screen ? _screen->wording() : QStringLiteral("en");
}

void GrowLoadingSection::reload() {
    platform::startGuarded(this, _reload());
}

QCoro::Task<void> GrowLoadingSection::_reload() {
    const QPointer<GrowLoadingSection> self(this);
    // With loads 1 and 2 under way `_loads` is 2, so load 1's answer is dropped whenever it comes,
    // even if load 2 fails.
    const int number = ++_loads;
    const QPointer<GrowScreenState> screen = _screen;
    std::optional<QString> failed;
    Keep keep;
    try {
        if (!screen || !canLoad(*screen))
            throw platform::UserError(words().value(QStringLiteral("signedOut")).toString());
        auto asking = fetch(screen->session(), screen->tenant());
        keep = co_await std::move(asking);
    } catch (...) {
        failed = failureSentence(std::current_exception());
    }
    // Gone, or a later load is under way: its answer is the one to show.
    if (!self || number != _loads)
        co_return;
    // A success clears the earlier error. A failure leaves the kept data alone, so old figures can
    // stand beside the new error.
    _error = failed;
    if (!failed && keep)
        keep();
    rebuild();
}

QCoro::Task<void> GrowLoadingSection::saveThenReload(QCoro::Task<void> saving, QPointer<QQuickItem> context) {
    const QPointer<GrowLoadingSection> self(this);
    // The inner lambda captures nothing and takes the task as a parameter, so the task lives in
    // the coroutine's own frame after the lambda object is gone.
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(
        [](QCoro::Task<void> inner) -> QCoro::Task<bool> {
            co_await std::move(inner);
            co_return true;
        }(std::move(saving)),
        [context](const QString& text) {
            if (context && context->isVisible())
                harlune::ui::showSnack(context, text);
        });
    co_await std::move(guarded);
    // The section shows what the service holds, whether the save went through or not.
    if (self && context) {
        auto again = self->_reload();
        co_await std::move(again);
    }
}

} // namespace brenvik

#include "moc_grow_loading_section.cpp"
