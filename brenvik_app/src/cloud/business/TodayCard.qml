import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// One card of today's figures: icon, title and chevron, the big value with an optional trailing text, the
// hour bars when given, badges and a muted note. Tapping runs `tap`.
Rectangle {
    id: root
    property string icon: ""
    property string title: ""
    property string value: "–"
    property string trailing: ""
    property string trailingName: ""
    property var badges: []
    property string note: ""
    property var hours: []
    property int hour: 0
    property var tap: null
    radius: 14
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.lineColor
    implicitHeight: Math.max(132, content.implicitHeight + 28)

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icon { name: root.icon; size: 20; color: Theme.colors.amberInk }
            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.bold: true
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: Theme.colors.ink
            }
            Icon { name: "arrow_forward"; size: 18; color: Theme.colors.inkMuted }
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: root.value
                textFormat: Text.PlainText
                font.pixelSize: 30
                font.bold: true
                color: Theme.colors.ink
            }
            Text {
                objectName: root.trailingName
                visible: root.trailing !== ""
                text: "\u2066" + root.trailing + "\u2069"
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.bold: true
                color: Theme.colors.ink
            }
        }
        HourBars {
            objectName: "today-hour-bars"
            visible: root.hours.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 34
            counts: root.hours
            hour: root.hour
            lineColor: Theme.colors.lineColor
            rightToLeft: LayoutMirroring.enabled
        }
        Flow {
            visible: root.badges.length > 0
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: root.badges
                Rectangle {
                    id: badge
                    required property var modelData
                    radius: 99
                    color: badge.modelData.tone === "red" ? Theme.colors.redSoft
                         : badge.modelData.tone === "blue" ? Theme.colors.blueSoft : Theme.colors.amberSoft
                    implicitWidth: badgeRow.implicitWidth + 14
                    implicitHeight: badgeRow.implicitHeight + 6
                    RowLayout {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 4
                        Icon {
                            name: badge.modelData.icon
                            size: 14
                            color: badgeText.color
                        }
                        Text {
                            id: badgeText
                            text: badge.modelData.text
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: badge.modelData.tone === "red" ? Theme.colors.redInk
                                 : badge.modelData.tone === "blue" ? Theme.colors.blueInk : Theme.colors.amberInk
                        }
                    }
                }
            }
        }
        Text {
            visible: root.note !== ""
            Layout.fillWidth: true
            text: root.note
            textFormat: Text.PlainText
            font.pixelSize: 12
            wrapMode: Text.Wrap
            color: Theme.colors.inkMuted
        }
    }
    MouseArea {
        anchors.fill: parent
        z: -1
        onClicked: if (root.tap) root.tap()
    }
}
