import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The column header of the wide review, inset like the dish lines (tick box, and photo when shown, at the
// start; the "More" menu at the end) so that each title stands over its column.
RowLayout {
    id: root
    property SavedMenuImportPageState page: null
    // The width of one column share, as the dish lines have it.
    property real unit: 0
    readonly property var texts: root.page ? root.page.texts : ({})
    objectName: "menu-columns"
    spacing: 8

    component Title: Text {
        property real share: 1
        Layout.preferredWidth: root.unit * share
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
        font.weight: Font.DemiBold
    }

    Item { Layout.preferredWidth: (root.page && root.page.showPhotos ? 116 : 44) - root.spacing }
    Title { objectName: "column-Dish"; share: 3; text: root.texts["Dish"] || "" }
    // Takes what the rounding of the other columns leaves, as the lines' description does.
    Title { objectName: "column-Description"; share: 4; Layout.fillWidth: true; text: root.texts["Description"] || "" }
    Title { objectName: "column-Price"; share: 2; text: root.texts["Price"] || "" }
    Title { objectName: "column-Large"; share: 2; visible: root.page && root.page.showLargePrice; text: root.texts["Large"] || "" }
    Title { objectName: "column-Diet"; share: 3; text: root.texts["Diet"] || "" }
    Title { objectName: "column-Allergens"; share: 3; visible: root.page && root.page.showAllergens; text: root.texts["Allergens"] || "" }
    Item { Layout.preferredWidth: 44 - root.spacing }
}
