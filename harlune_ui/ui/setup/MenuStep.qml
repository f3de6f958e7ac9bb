import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Harlune.Ui.MenuImport
import Harlune.Ui.Setup

// The menu read from its pages, a PDF or the text, checked before it is taken.
ColumnLayout {
    id: root
    property SetupStepsModel steps: null
    property QtObject appModel: null
    spacing: 0
    MenuImport {
        objectName: "setup-menu-import"
        Layout.fillWidth: true
        draft: root.steps.draft
        reading: root.steps.reading
        model: root.appModel
        currency: root.steps.currency
        showLarge: root.steps.showLarge
        showAllergens: root.steps.showAllergens
        showPhoto: root.steps.showPhoto
    }
}
