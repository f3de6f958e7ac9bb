#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune/ui/desktop/test_runs_section/live_tests.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace harlune::desk {

// The cards of the lanes of a running batch, one per live file, with the conversation so far.
class LiveTestPanelModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // [{title, pill, meta, goal, turns, tools}] in lane order.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
public:
    static constexpr std::chrono::milliseconds kPollEvery{2000};

    explicit LiveTestPanelModel(QObject* parent = nullptr);

    const QVariantList& cards() const { return _cards; }
    // Reads the live files now (the timer does it every 2 s).
    Q_INVOKABLE void poll() { _poll.poll(); }

signals:
    void cardsChanged();

protected:
    void attached() override { _poll.start(state()); }
    // Nothing here follows the engine's notifications; the view re-reads only when the files change.
    void stateChanged() override {}

private:
    QVariantList _cards;
    LiveTestsPoll _poll;
};

} // namespace harlune::desk
