#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <utility>

namespace harlune {

// Holds an app's progress label for the length of one long step. The label is set only when the app has
// none, and on release only the label this step set is taken away, so a step never drops the label (and
// with it the one-change guard) of another step running on the same app. `changed` is told after each
// change of the map.
class BusyLabel {
public:
    BusyLabel(QHash<qint64, QString>& busy, qint64 appId, QString label, std::function<void()> changed)
        : _busy(busy)
        , _appId(appId)
        , _label(std::move(label))
        , _changed(std::move(changed)) {
        if (_busy.contains(_appId))
            return;
        _busy.insert(_appId, _label);
        _owned = true;
        tell();
    }
    ~BusyLabel() { release(); }
    BusyLabel(const BusyLabel&) = delete;
    BusyLabel& operator=(const BusyLabel&) = delete;

    // Whether this step set the label (false when another step's label was already there).
    bool owned() const { return _owned; }

    void release() {
        if (!_owned)
            return;
        _owned = false;
        const auto found = _busy.constFind(_appId);
        if (found == _busy.constEnd() || *found != _label)
            return;
        _busy.erase(found);
        tell();
    }

private:
    void tell() noexcept {
        if (!_changed)
            return;
        try {
            _changed();
        } catch (...) {
            // A listener's failure must not undo the label's bookkeeping.
        }
    }

    QHash<qint64, QString>& _busy;
    qint64 _appId = 0;
    QString _label;
    std::function<void()> _changed;
    bool _owned = false;
};

} // namespace harlune
