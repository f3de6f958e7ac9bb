/*
 * Lets a coroutine ask for a page and sleep until it is closed or dropped. The waiter and the list
 * share one Wait, so it survives whichever goes first.
 */
#include "brenvik_app/src/cloud/business/hub/hub_navigator.h"

#include <QPointer>

#include <utility>

namespace brenvik {

HubNavigator::~HubNavigator() {
    dropAll();
}

QCoro::Task<bool> HubNavigator::openAndWait(QPointer<HubNavigator> self, QString id) {
    if (!self)
        co_return false;
    // The wait outlives the navigator: a hub that goes away wakes it as dropped.
    auto wait = std::make_shared<Wait>();
    wait->id = id;
    // Listed before the signal, so a view that reports the close at once still finds it; the loop
    // below is then skipped.
    self->_waits.push_back(wait);
    emit self->pageWanted(id);
    while (!wait->done)
        co_await wait->wakeup.wait();
    co_return wait->closed;
}

void HubNavigator::closed(const QString& id) {
    for (auto it = _waits.begin(); it != _waits.end(); ++it) {
        if ((*it)->id != id)
            continue;
        std::shared_ptr<Wait> wait = *it;
        _waits.erase(it);
        wait->done = true;
        wait->closed = true;
        wait->wakeup.wake();
        return;
    }
}

void HubNavigator::dropAll() {
    // The list is emptied first, so a woken waiter that opens another page does not change the
    // list being walked.
    for (const std::shared_ptr<Wait>& wait : std::exchange(_waits, {})) {
        wait->done = true;
        wait->wakeup.wake();
    }
}

} // namespace brenvik

#include "moc_hub_navigator.cpp"
