import QtQuick
import Harlune.Ui
import Brenvik.Views

OverlayPage {
    id: page
    pageTitle: "A pushed page"
    Btn {
        objectName: "test-finish"
        property var page: page
        label: "Finish"
        press: () => page.finish("done")
    }
}
