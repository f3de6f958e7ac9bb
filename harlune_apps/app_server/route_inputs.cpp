/*
 * Swaps the layout in memory first and then awaits the save, so code running during the wait
 * already sees the new one.
 */
#include "harlune_apps/app_server/route_inputs.h"

#include "harlune_apps/app_data/app_data.h"

#include <stdexcept>
#include <utility>

namespace harlune::route_inputs {

QCoro::Task<void> storeLiveLayout(AppData& data, AppSpec spec,
                                  std::function<QCoro::Task<void>(AppSpec)> save) {
    if (!save)
        throw std::runtime_error("no store for the site's layout");
    const AppSpec before = data.spec();
    data.setSpec(spec);
    try {
        co_await save(spec);
    } catch (...) {
        // Another change may have landed during the await; restoring `before` would then erase it.
        if (data.spec() == spec)
            data.setSpec(before);
        throw;
    }
}

} // namespace harlune::route_inputs
