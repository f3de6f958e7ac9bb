import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SocialFields

// The business's social media accounts: one field per network over the caller's controllers.
Item {
    id: root
    property alias startOpen: model.startOpen
    property alias controllers: model.controllers
    implicitWidth: model.open ? column.implicitWidth : openButton.implicitWidth
    implicitHeight: model.open ? column.implicitHeight : openButton.implicitHeight

    SocialFieldsModel { id: model }

    Btn {
        id: openButton
        objectName: "social-open"
        visible: !model.open
        kind: "ghost"
        iconName: "add"
        label: "Add your social media"
        press: () => model.openEditor()
    }
    ColumnLayout {
        id: column
        visible: model.open
        width: root.width
        spacing: 0
        Text {
            text: "Social media (optional)"
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        Muted {
            Layout.topMargin: 4
            Layout.bottomMargin: 8
            Layout.fillWidth: true
            size: 12
            text: "Your @name or the link to your page. Your website shows them, so customers can follow you."
        }
        Repeater {
            model: model.open ? model.networks : []
            ColumnLayout {
                id: entry
                required property var modelData
                readonly property TextController controller: model.controller(modelData.id)
                readonly property string warning: model.warning(modelData.id, controller ? controller.text : "")
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                spacing: 4
                Text {
                    text: entry.modelData.label
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 12 * Theme.pt
                }
                TextInputField {
                    objectName: "social-" + entry.modelData.id
                    Layout.fillWidth: true
                    placeholderText: "@yourname"
                    leftPadding: LayoutMirroring.enabled ? 12 : 40
                    rightPadding: LayoutMirroring.enabled ? 40 : 12
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    text: entry.controller ? entry.controller.text : ""
                    onTextEdited: if (entry.controller) entry.controller.text = text
                    Icon {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.modelData.icon
                        size: 20
                        color: Theme.colors.inkMuted
                    }
                }
                Text {
                    objectName: "social-warning-" + entry.modelData.id
                    visible: entry.warning !== ""
                    Layout.fillWidth: true
                    text: entry.warning
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 12 * Theme.pt
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
