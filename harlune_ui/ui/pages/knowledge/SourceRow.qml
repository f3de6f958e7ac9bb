import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One knowledge source: its kind, name and state pill; under them the indexing meter with the file being
// read, or where it is and who it is for; the row actions unless the list is short.
Item {
    id: root
    property var look: ({})
    property bool actions: true
    property bool noDivider: false
    property string reindexLabel: ""
    property string removeLabel: ""
    property var reindex: null
    property var remove: null
    implicitHeight: content.implicitHeight + 28 + (root.noDivider ? 0 : 1)

    RowLayout {
        id: content
        x: 20
        y: 14
        width: root.width - 40
        spacing: 14
        LogoBox {
            Layout.alignment: Qt.AlignVCenter
            icon: root.look.icon || "description"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "source-name"
                    Layout.fillWidth: implicitWidth > width
                    Layout.maximumWidth: implicitWidth
                    text: root.look.name || ""
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Pill {
                    objectName: "source-pill"
                    label: root.look.pill || ""
                    tone: root.look.tone || "neutral"
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Meter {
                objectName: "source-meter"
                Layout.fillWidth: true
                visible: root.look.indexing === true
                value: root.look.meter || 0
                fill: Theme.amber
            }
            Muted {
                objectName: "source-detail"
                Layout.fillWidth: true
                size: 11.5
                text: root.look.indexing === true ? (root.look.current || "") : (root.look.subtitle || "")
                visible: text !== ""
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
            }
        }
        Btn {
            objectName: "source-reindex"
            visible: root.actions
            iconName: "refresh"
            small: true
            Accessible.name: root.reindexLabel
            press: () => { if (typeof root.reindex === "function") root.reindex() }
        }
        Btn {
            objectName: "source-remove"
            visible: root.actions
            iconName: "delete"
            small: true
            Accessible.name: root.removeLabel
            press: () => { if (typeof root.remove === "function") root.remove() }
        }
    }
    Rectangle {
        visible: !root.noDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
