import QtQuick
import Brenvik.Views
import Brenvik.LocalAi

// The page "AI on this device" laid over the window, as the Account tab's link opens it; back leaves it.
OverlayPage {
    id: root
    // "en", "fa" or "faDigits".
    property string wording: "en"
    rtl: root.wording !== "en"

    LocalAiPage {
        objectName: "local-ai-page"
        anchors.fill: parent
        pageModel: LocalAiPageModel {
            locale: root.wording.startsWith("fa") ? "fa" : "en"
        }
    }
}
