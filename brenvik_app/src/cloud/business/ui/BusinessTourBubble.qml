import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The tour's bubble: the step's title and counter, its text, and "Skip tour" with Next (Done on the last
// step).
Item {
    id: root
    property var tour: null
    property bool rtl: false
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex

    objectName: "tour-bubble"
    implicitHeight: column.implicitHeight + 40
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    // A raised card: a few widening rings under the surface stand in for the shadow.
    Repeater {
        model: Theme.dark ? 2 : 4
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2
            x: -spread
            y: 6 - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: 16 + spread
            color: Qt.rgba(0.06, 0.14, 0.23, 0.05)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.colors.surface
        border.width: Theme.dark ? 1 : 0
        border.color: Theme.colors.lineColor
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                objectName: "tour-title"
                Layout.fillWidth: true
                text: root.tour ? root.tour.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: root.rtl ? Qt.font({family: root.family, pointSize: 18 * Theme.pt, weight: Font.Bold})
                               : Theme.titleFont(18)
            }
            Text {
                objectName: "tour-counter"
                text: root.tour ? root.tour.counter : ""
                textFormat: Text.PlainText
                color: Theme.colors.inkMuted
                font.family: root.family
                font.pointSize: 12.5 * Theme.pt
            }
        }
        Text {
            objectName: "tour-text"
            Layout.fillWidth: true
            text: root.tour ? root.tour.text : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            lineHeight: 1.4
            color: Theme.colors.ink
            font.family: root.family
            font.pointSize: 14.5 * Theme.pt
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "tour-skip"
                visible: root.tour ? !root.tour.last : false
                kind: "ghost"
                label: root.tour ? root.tour.skipLabel : ""
                press: () => root.tour.skip()
            }
            Item { Layout.fillWidth: true }
            Btn {
                objectName: "tour-next"
                kind: "primary"
                label: root.tour ? root.tour.nextLabel : ""
                press: () => root.tour.next()
            }
        }
    }
}
