#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune/ui/desktop/test_runs_section/live_tests.h"
#include "platform/json/json.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace harlune::desk {

// One line of progress of a running batch, from its first lane's live file, with "Watch" opening the test
// runs on the Calls page.
class TestRunBannerModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY recordChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY recordChanged)
    Q_PROPERTY(QString nowText READ nowText NOTIFY recordChanged)
public:
    static constexpr std::chrono::milliseconds kPollEvery{3000};

    explicit TestRunBannerModel(QObject* parent = nullptr);

    bool shown() const { return _record.is_object(); }
    QString headline() const;
    QString nowText() const;
    const Json& record() const { return _record; }

    Q_INVOKABLE void poll() { _poll.poll(); }
    // Opens the Calls page on its test calls.
    Q_INVOKABLE void watch();

signals:
    void recordChanged();

protected:
    void attached() override { _poll.start(state()); }
    void stateChanged() override {}

private:
    Json _record;
    LiveTestsPoll _poll;
};

} // namespace harlune::desk
