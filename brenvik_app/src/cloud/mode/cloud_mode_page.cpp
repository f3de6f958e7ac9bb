#include "brenvik_app/src/cloud/mode/cloud_mode_page.h"

#include "brenvik_app/src/cloud/purchase/result/purchase_hooks.h"
#include "brenvik_app/src/root/root_pages.h"

#include <QUrl>

namespace brenvik {

void registerCloudModePage() {
    RootPages::add(RootPages::cloudApp, QUrl(cloudModePage));
    // A development build pointed at the local stand-in recognises the stand-in's checkout pages.
    useDevelopmentCheckoutDomain();
}

} // namespace brenvik
