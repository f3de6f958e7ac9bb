import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// The logo or the cover photo: the picture with "Change" and "Take it off", or the button to add one.
ColumnLayout {
    id: root
    property SetupStepsModel steps: null
    property bool logo: true
    readonly property string value: root.logo ? root.steps.logo : root.steps.cover
    spacing: 8

    Text {
        text: root.logo ? "Logo (optional)" : "Cover photo (optional)"
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        font.weight: Font.DemiBold
    }
    RowLayout {
        visible: root.value !== ""
        spacing: 10
        Rectangle {
            Layout.preferredWidth: root.logo ? 72 : 140
            Layout.preferredHeight: 72
            radius: 8
            clip: true
            color: Theme.colors.surface
            Image {
                objectName: root.logo ? "look-logo-picture" : "look-cover-picture"
                anchors.fill: parent
                source: root.value !== "" ? "data:image/png;base64," + root.value : ""
                fillMode: root.logo ? Image.PreserveAspectFit : Image.PreserveAspectCrop
                asynchronous: true
            }
        }
        Btn {
            objectName: root.logo ? "look-logo-change" : "look-cover-change"
            label: "Change"
            small: true
            press: () => root.steps.pickPhoto(root.logo)
        }
        Btn {
            objectName: root.logo ? "look-logo-remove" : "look-cover-remove"
            label: "Take it off"
            kind: "ghost"
            small: true
            press: () => root.steps.removePhoto(root.logo)
        }
    }
    Btn {
        objectName: root.logo ? "look-logo" : "look-cover"
        visible: root.value === ""
        label: root.logo ? "Add your logo" : "Add a cover photo"
        iconName: "add_photo"
        press: () => root.steps.pickPhoto(root.logo)
    }
}
