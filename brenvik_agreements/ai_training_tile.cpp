/*
 * Runs the load and save callbacks of the switch as coroutines and turns their outcome into the
 * state that QML reads, announcing it through changed(). Both coroutines set a busy flag, await
 * the callback, and store the result only if the object still exists and the tile has not left.
 * Saving depends on an earlier load, which supplies the current value and the permission to change
 * it.
 */
#include "brenvik_agreements/ai_training_tile.h"

#include "brenvik_agreements/legal_agreement.h"
#include "brenvik_agreements/legal_pages.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace brenvik {
namespace {

// The cloud's own sentence for its refusals; a fixed one for every other failure.
QString problemOf(const std::exception_ptr& failure, const QString& otherwise) {
    // Rethrowing is how the stored exception's type is recovered. The pointer must not be null;
    // callers get here only without an answer, which means their catch block has filled it.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.message();
    } catch (...) {
    }
    return otherwise;
}

} // namespace

void AiTrainingTileState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QString AiTrainingTileState::title() const {
    return legalWord(QStringLiteral("aiTitle"), _wording);
}

QString AiTrainingTileState::ownersNote() const {
    return legalWord(QStringLiteral("aiOwnersOnly"), _wording);
}

QString AiTrainingTileState::howLabel() const {
    return legalWord(QStringLiteral("aiHow"), _wording);
}

QString AiTrainingTileState::howAddress() const {
    return legalAddress(LegalPage::aiData);
}

QString AiTrainingTileState::savingText() const {
    return legalWord(QStringLiteral("aiSaving"), _wording);
}

QString AiTrainingTileState::retryLabel() const {
    return legalWord(QStringLiteral("aiRetry"), _wording);
}

void AiTrainingTileState::shown() {
    if (_shown || _left)
        return;
    // Set before the load finishes, so showing the tile again does not repeat a failed load; that
    // is left to retry().
    _shown = true;
    platform::startGuarded(this, _load());
}

void AiTrainingTileState::retry() {
    if (!_left)
        platform::startGuarded(this, _load());
}

void AiTrainingTileState::change(bool wanted) {
    if (!_left)
        platform::startGuarded(this, _change(wanted));
}

void AiTrainingTileState::leave() {
    _left = true;
}

void AiTrainingTileState::openHow() const {
    openLegalPage(howAddress());
}

QCoro::Task<void> AiTrainingTileState::_load() {
    if (_loading || _left || !load)
        co_return;
    _loading = true;
    _problem.reset();
    emit changed();
    // The object may be destroyed during the await. The guarded pointer detects that, and the
    // local copy of the callback keeps its captures alive until the call ends.
    const QPointer<AiTrainingTileState> self(this);
    const std::function<QCoro::Task<AiTrainingConsent>()> loader = load;
    std::optional<AiTrainingConsent> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<AiTrainingConsent> call = loader();
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->_left)
        co_return;
    if (answer) {
        _allowed = answer->allowed;
        _canChange = answer->canChange;
    } else {
        // _allowed is left alone, so a value from an earlier load stays known when a later one
        // fails.
        _problem = problemOf(failure, legalWord(QStringLiteral("aiNotLoaded"), _wording));
    }
    _loading = false;
    emit changed();
}

QCoro::Task<void> AiTrainingTileState::_change(bool wanted) {
    if (_saving || _left || !_allowed || !_canChange || !save)
        co_return;
    // The switch shows the wanted value at once, and the old one is kept for undoing. If true is
    // changed to false and the save throws, it returns to true with a problem text.
    const bool before = *_allowed;
    _allowed = wanted;
    _saving = true;
    _problem.reset();
    emit changed();
    const QPointer<AiTrainingTileState> self(this);
    const std::function<QCoro::Task<bool>(bool)> saver = save;
    std::optional<bool> kept;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> call = saver(wanted);
        kept = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->_left)
        co_return;
    if (kept) {
        // The value the service kept wins, even where it differs from the wanted one.
        _allowed = *kept;
    } else {
        _allowed = before;
        _problem = problemOf(failure, legalWord(QStringLiteral("aiNotSaved"), _wording));
    }
    _saving = false;
    emit changed();
}

} // namespace brenvik

#include "moc_ai_training_tile.cpp"
