import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Lines

// One phone line: how it is connected, who takes its calls, and its edit and remove buttons.
Item {
    id: root
    property var model: null
    property LinesPageModel page: null
    property var line: ({})
    property bool last: false
    readonly property var view: root.page ? root.page.lineView(root.line, root.page.revision) : ({})
    objectName: "line-" + (root.view.id === undefined ? "" : root.view.id)
    implicitHeight: content.implicitHeight + 28 + (root.last ? 0 : 1)

    RowLayout {
        id: content
        x: 20
        y: 14
        width: root.width - 40
        spacing: 14
        LogoBox {
            Layout.alignment: Qt.AlignTop
            icon: root.view.simIcon ? "sim_card" : ""
            Text {
                anchors.centerIn: parent
                visible: !root.view.simIcon
                text: root.view.logoText || ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.Bold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6
            Text {
                objectName: "line-title"
                Layout.fillWidth: true
                text: root.view.title || ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Muted {
                objectName: "line-number"
                Layout.fillWidth: true
                mono: true
                textFormat: Text.PlainText
                maximumLineCount: 1
                text: root.view.numberLine || ""
            }
            Loader {
                Layout.fillWidth: true
                active: !!root.view.showSipStatus
                visible: active
                sourceComponent: Component {
                    SipStatusLine { view: root.view }
                }
            }
            Loader {
                Layout.fillWidth: true
                active: !!root.view.showInbound
                visible: active
                sourceComponent: Component {
                    InboundSwitch { model: root.model; line: root.line }
                }
            }
            Loader {
                Layout.fillWidth: true
                active: !!root.view.showAnswer
                visible: active
                sourceComponent: Component {
                    LineAnswerControl { model: root.model; line: root.line }
                }
            }
            Loader {
                Layout.fillWidth: true
                active: !!root.view.showGateway
                visible: active
                sourceComponent: Component {
                    GatewaySettings {
                        rows: root.view.gatewayRows
                        heading: root.page ? root.page.words.gatewayHeading : ""
                        note: root.page ? root.page.words.gatewayNote : ""
                    }
                }
            }
            Muted {
                objectName: "line-landline"
                visible: text !== ""
                Layout.fillWidth: true
                size: 12
                textFormat: Text.PlainText
                text: root.view.landlineText || ""
            }
        }
        Flow {
            Layout.alignment: Qt.AlignTop
            Layout.maximumWidth: 320
            spacing: 8
            LinePill { view: root.view }
            Btn {
                objectName: "line-edit-" + root.view.id
                iconName: "edit"
                kind: "ghost"
                small: true
                Accessible.name: root.page ? root.page.words.editLine : ""
                press: () => root.page.editLine(root, root.line)
            }
            Btn {
                objectName: "line-remove-" + root.view.id
                iconName: "delete"
                kind: "ghost"
                small: true
                Accessible.name: root.page ? root.page.words.removeLine : ""
                press: () => root.page.removeLine(root.view.id)
            }
        }
    }
    Rectangle {
        visible: !root.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
