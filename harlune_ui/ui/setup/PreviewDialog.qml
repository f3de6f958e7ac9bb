import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// The sketch of the website as the steps would make it, at most 560 by 720.
Popup {
    id: root
    property SetupStepsModel steps: null
    objectName: "setup-preview-dialog"
    modal: true
    focus: true
    padding: 16
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 32 : 560)
    height: Math.min(720, parent ? parent.height - 32 : 720)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.colors.surface
        radius: 12
        border.width: 1
        border.color: Theme.colors.lineColor
        antialiasing: true
    }
    contentItem: ColumnLayout {
        spacing: 10
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sketch.implicitHeight
            SitePreview {
                id: sketch
                width: parent.width
                name: root.steps ? root.steps.previewName : ""
                tagline: root.steps ? root.steps.previewTagline : ""
                styleId: root.steps ? root.steps.styleId : ""
                accent: root.steps ? root.steps.accent : ""
                logo: root.steps ? root.steps.logo : ""
                cover: root.steps ? root.steps.cover : ""
                currency: root.steps ? root.steps.currency : "£"
                dishes: root.steps ? root.steps.previewDishes : []
                features: root.steps ? root.steps.previewFeatures : []
            }
        }
        Muted {
            Layout.fillWidth: true
            size: 12
            text: "A sketch of your home page and menu. The website itself is made when you approve."
        }
        Btn {
            objectName: "setup-preview-close"
            Layout.alignment: Qt.AlignRight
            label: "Close"
            press: () => root.close()
        }
    }
}
