#include "brenvik_app/src/cloud/mode/cloud_mode_page.h"

#include "brenvik_app/src/root/root_pages.h"

#include <QUrl>

namespace brenvik {

void registerCloudModePage() {
    RootPages::add(RootPages::cloudApp, QUrl(cloudModePage));
}

} // namespace brenvik
