/*
 * Backs one assistant's card: `_platform` points to the assistant's entry, and texts, steps and
 * pages are worked out from it and the current wording at the moment they are read. While no known
 * assistant is set, getters that need one answer empty or false. Changes of state are announced
 * through the single `changed` signal, which makes QML read the properties again. Connecting is a
 * coroutine that copies, opens the card and then the page, with `_busy` keeping a second run out.
 */
#include "brenvik_app/src/cloud/connectors/platform_card.h"

#include "brenvik_app/src/cloud/connectors/ai_platforms.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

namespace brenvik {

QString platformMarkSource(const QString& platformId) {
    return QStringLiteral("qrc:/brenvik_app/assets/ai_logos/") + platformId + QStringLiteral(".png");
}

PlatformCardModel::PlatformCardModel(QObject* parent)
    : ConnectorViewModel(parent) {}

QString PlatformCardModel::platformId() const {
    return _platform ? _platform->id : QString();
}

void PlatformCardModel::setPlatformId(const QString& id) {
    const AiPlatform* platform = aiPlatform(id);
    // An id without an entry gives null and so an empty card. Entries are compared by address, so
    // setting the same id again leaves an open card open.
    if (platform == _platform)
        return;
    _platform = platform;
    // The opened steps belonged to the previous assistant.
    _open = false;
    emit changed();
}

void PlatformCardModel::setListed(bool listed) {
    if (listed == _listed)
        return;
    _listed = listed;
    emit changed();
}

void PlatformCardModel::setWidth(qreal width) {
    // qFuzzyCompare does not work against 0, which is the starting width; adding 1 to both sides
    // avoids that.
    if (qFuzzyCompare(width + 1, _width + 1))
        return;
    _width = width;
    emit changed();
}

QString PlatformCardModel::name() const {
    return _platform ? _platform->name : QString();
}

QString PlatformCardModel::subtitle() const {
    if (!_platform)
        return {};
    // For Claude in English this gives "Anthropic · All plans"; `false` leaves out the note's
    // detail.
    return words().line(_platform->maker + u' ' + words().listSeparator() + u' ' +
                        noteLine(*_platform, false, words()));
}

QString PlatformCardModel::markSource() const {
    return _platform ? platformMarkSource(_platform->id) : QString();
}

bool PlatformCardModel::canConnect() const {
    return _platform && _platform->connectUrl.has_value();
}

QString PlatformCardModel::soonLabel() const {
    return words().say(QStringLiteral("Coming soon"));
}

QString PlatformCardModel::helpTip() const {
    return words().say(QStringLiteral("How to add it, with pictures"));
}

QString PlatformCardModel::connectLabel() const {
    return words().say(_busy ? QStringLiteral("Opening…") : QStringLiteral("Connect"));
}

QString PlatformCardModel::copiedLine() const {
    if (!_platform)
        return {};
    // The value is wrapped in direction isolates in the Persian wordings only; in English it
    // stands bare.
    return words().say(QStringLiteral("Copied: <value>"),
                       {{QStringLiteral("<value>"), copiedText(*_platform, _listed),
                         ConnectorWords::Keep::isolatedInPersian}});
}

QStringList PlatformCardModel::steps() const {
    if (!_platform)
        return {};
    return numberedSteps(platformSteps(*_platform, _listed, words()), words());
}

bool PlatformCardModel::hasDescription() const {
    return _platform && _platform->copyDescription;
}

QString PlatformCardModel::picturesLabel() const {
    return words().say(QStringLiteral("See it with pictures"));
}

QString PlatformCardModel::descriptionLabel() const {
    return words().say(QStringLiteral("Copy the description"));
}

QString PlatformCardModel::browserLabel() const {
    return words().say(QStringLiteral("Open in the browser"));
}

void PlatformCardModel::toggle() {
    // Nothing on a card of an assistant that cannot be connected reacts.
    if (!canConnect())
        return;
    _open = !_open;
    emit changed();
}

// Within this class the name hides QObject::connect, so a signal connection made here must be
// written with the `QObject::` qualifier.
void PlatformCardModel::connect() {
    platform::startGuarded(this, _connect());
}

void PlatformCardModel::copyDescription() {
    if (!hasDescription())
        return;
    platform::startGuarded(
        this, _copyText(connectorDescription(words()), words().say(QStringLiteral("Description copied"))));
}

void PlatformCardModel::openInBrowser() {
    if (!canConnect())
        return;
    // canConnect() has established that connectUrl exists, so there is a page to dereference even
    // for an assistant without a directory.
    platform::startGuarded(this, _openAssistant(*platformPage(*_platform, _listed), true));
}

QCoro::Task<void> PlatformCardModel::_connect() {
    if (_busy || !canConnect())
        co_return;
    const QPointer<PlatformCardModel> self(this);
    // Both values are taken before the first suspension: the page opened then matches the text
    // copied, even if QML changes the properties meanwhile.
    const AiPlatform* platform = _platform;
    const bool listed = _listed;
    _busy = true;
    emit changed();
    // A failure is kept until `_busy` has been reset, then rethrown; otherwise the button would
    // stay on "Opening…".
    std::exception_ptr failure;
    try {
        auto copying = _copyText(copiedText(*platform, listed), std::nullopt);
        const bool copied = co_await std::move(copying);
        if (copied && self) {
            // The card opens before the page does, so the steps and the browser button are there
            // even when opening fails.
            _open = true;
            emit changed();
            auto opening = _openAssistant(*platformPage(*platform, listed), false);
            co_await std::move(opening);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The card may have been destroyed while the coroutine was suspended; its members are touched
    // only if it still exists.
    if (self) {
        _busy = false;
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace brenvik

#include "moc_platform_card.cpp"
