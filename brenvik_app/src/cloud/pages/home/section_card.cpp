/*
 * Builds the card that takes section staff to their own screen on the website, and runs the
 * request behind its button. Changes of the session view, the window width or the opening flag go
 * through rebuild(), which compares the new map with the old and signals only a real difference.
 * The opening coroutine remembers which business it was started for, so a late answer for another
 * one neither opens a page nor shows an error.
 */
#include "brenvik_app/src/cloud/pages/home/section_card.h"

#include "brenvik_app/src/cloud/pages/home/home_texts.h"
#include "brenvik_app/src/cloud/pages/home/section_link.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/workspace.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

#include <algorithm>

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace section_card_parts {

// Whether the card still shows that business: an answer for another one opens nothing.
bool stillAt(const QPointer<SectionCardState>& card, const QString& tenant) {
    // The QPointer is null once the card is destroyed, so this can be called after any wait. The
    // session is read afresh, because the person may have moved to another business meanwhile.
    return card && card->session() && card->session()->workspaceId() == tenant;
}

} // namespace section_card_parts
} // namespace

SectionCardState::SectionCardState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
}

void SectionCardState::setWindowWidth(qreal width) {
    if (width == _windowWidth)
        return;
    _windowWidth = width;
    rebuild();
}

std::optional<QString> SectionCardState::cardSection(const std::optional<Workspace>& workspace) {
    // An empty section name counts as no section, the same as an unset one.
    if (!workspace || !workspace->section || workspace->section->isEmpty())
        return std::nullopt;
    if (workspace->isAdmin() || !workspace->can(QStringLiteral("website_orders")))
        return std::nullopt;
    return workspace->section;
}

qreal SectionCardState::textWidth(qreal windowWidth) {
    // A 400 wide window gives 260; 250 gives 110, raised to 160; 1000 gives 860, cut to 520.
    // Before a width is set it is 0, which gives 160.
    return std::clamp(windowWidth - 140, qreal(160), qreal(520));
}

void SectionCardState::open(QQuickItem* context) {
    if (_opening)
        return;
    platform::startGuarded(this, _open(context));
}

QCoro::Task<void> SectionCardState::_open(QPointer<QQuickItem> context) {
    CloudSession* on = session();
    // Checked again because this coroutine is public and can be started without open().
    if (_opening || !on || !on->workspace() || !cardSection(on->workspace()))
        co_return;
    const QPointer<SectionCardState> self(this);
    // Copied before the wait: the session's workspace may be a different one when the answer
    // comes.
    const QString tenant = on->workspace()->id;
    _opening = true;
    // Puts "opening" into the view before the request starts.
    rebuild();
    QCoro::Task<bool> opening =
        openSectionLink(on->api(), tenant, genericFailureText(wording()),
                        [self, tenant] { return section_card_parts::stillAt(self, tenant); });
    const auto snack = [context, self, tenant](const QString& text) {
        // A failure of another business's link is not this card's to tell.
        if (context && section_card_parts::stillAt(self, tenant))
            harlune::ui::showSnack(context, text);
    };
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(std::move(opening), snack);
    co_await std::move(guarded);
    // The card may have been destroyed during the wait, and then its members must not be touched.
    if (!self)
        co_return;
    // The flag belongs to the card, not to a business: after a switch of business a new request
    // still waits for the old one to end.
    _opening = false;
    rebuild();
}

void SectionCardState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap SectionCardState::buildView() const {
    const CloudSession* on = session();
    const std::optional<QString> section = on ? cardSection(on->workspace()) : std::nullopt;
    // Only "shown" is present here, so the view must check it before reading the other keys.
    if (!section)
        return QVariantMap{{QStringLiteral("shown"), false}};
    const QString& w = wording();
    return QVariantMap{
        {QStringLiteral("shown"), true},
        {QStringLiteral("section"), *section},
        {QStringLiteral("icon"), home_texts::sectionIcon(*section)},
        {QStringLiteral("title"), home_texts::sectionCardTitle(w, *section, on->workspace()->name)},
        {QStringLiteral("text"), home_texts::word(w, QStringLiteral("sectionText"))},
        {QStringLiteral("openLabel"), home_texts::word(w, QStringLiteral("openSection"))},
        {QStringLiteral("textWidth"), textWidth(_windowWidth)},
        {QStringLiteral("opening"), _opening},
    };
}

} // namespace brenvik

#include "moc_section_card.cpp"
