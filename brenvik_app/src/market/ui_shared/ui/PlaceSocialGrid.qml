import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Brenvik.Market.Shared

// A business's social account as customers see it: the header with the profile button, and its posts in
// three columns of square tiles that take only the height they need (the page scrolls).
ColumnLayout {
    id: root
    property PlaceSocialState social: null
    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Rectangle {
            objectName: "social-network-badge"
            width: 36
            height: 36
            radius: 10
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#F9A23B" }
                GradientStop { position: 0.5; color: "#E1306C" }
                GradientStop { position: 1; color: "#833AB4" }
            }
            Text { anchors.centerIn: parent; text: "◎"; color: "white"; font.pixelSize: 20 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "social-handle"
                Layout.fillWidth: true
                text: root.social ? root.social.handle : ""
                textFormat: Text.PlainText
                font: Theme.titleFont(18)
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
            }
            Text {
                objectName: "social-network"
                Layout.fillWidth: true
                text: root.social ? root.social.networkLine : ""
                textFormat: Text.PlainText
                font.pointSize: 12.5 * Theme.pt
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.inkMuted
            }
        }
        Button {
            objectName: "social-profile"
            flat: true
            text: "↗ " + (root.social ? root.social.profileLabel : "")
            onClicked: root.social.openProfile()
        }
    }

    Grid {
        id: grid
        objectName: "social-grid"
        Layout.fillWidth: true
        Layout.preferredWidth: root.width
        columns: root.social ? root.social.columns : 3
        spacing: 3
        readonly property real side: (width - spacing * (columns - 1)) / columns
        Repeater {
            model: root.social ? root.social.tiles : []
            delegate: AbstractButton {
                required property var modelData
                required property int index
                objectName: modelData.key
                Accessible.name: modelData.label
                Accessible.role: Accessible.Button
                width: grid.side
                height: grid.side
                padding: 0
                onClicked: root.social.tap(index)
                contentItem: Item {
                    FoodImage {
                        anchors.fill: parent
                        url: modelData.picture
                        radius: 0
                    }
                    Text {
                        objectName: modelData.key + "-badge"
                        visible: modelData.badge !== ""
                        text: modelData.badge === "album" ? "❐" : "▶"
                        color: "white"
                        style: Text.Raised
                        styleColor: "#99000000"
                        font.pixelSize: 22
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 6
                    }
                }
                background: null
            }
        }
    }
}
