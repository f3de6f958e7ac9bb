import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A labelled text field of the details form over a page-owned TextController; with `mic` set it carries
// the dictation button at its end. Several lines grow up to four more before they scroll.
ColumnLayout {
    id: root
    property string key: ""
    property string label: ""
    property string hint: ""
    property int lines: 1
    property int inputHints: Qt.ImhNone
    property QtObject controller: null
    property var mic: null
    property var micPress: null
    readonly property Item input: root.lines > 1 ? area : line
    objectName: root.key + "-field"
    spacing: 6

    Text {
        Layout.fillWidth: true
        text: root.label
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: root.lines > 1 ? areaScroll.implicitHeight : line.implicitHeight

        TextInputField {
            id: line
            objectName: root.lines <= 1 ? root.key : ""
            visible: root.lines <= 1
            anchors.left: parent.left
            anchors.right: parent.right
            rightPadding: root.mic ? 44 : 12
            placeholderText: root.hint
            inputMethodHints: root.inputHints
            Accessible.name: root.label
            text: root.controller ? root.controller.text : ""
            onTextEdited: if (root.controller) root.controller.text = text
        }
        ScrollView {
            id: areaScroll
            visible: root.lines > 1
            anchors.left: parent.left
            anchors.right: parent.right
            readonly property real lineHeight: metrics.height
            implicitHeight: Math.min(Math.max(area.implicitHeight, root.lines * lineHeight + 20),
                                     (root.lines + 4) * lineHeight + 20)
            TextArea {
                id: area
                objectName: root.lines > 1 ? root.key : ""
                color: Theme.colors.ink
                placeholderText: root.hint
                placeholderTextColor: Theme.theme.inputHint
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                wrapMode: TextEdit.Wrap
                inputMethodHints: root.inputHints
                leftPadding: 12
                rightPadding: root.mic ? 44 : 12
                topPadding: 10
                bottomPadding: 10
                Accessible.name: root.label
                // Tab moves on through the form instead of typing a tab.
                KeyNavigation.priority: KeyNavigation.BeforeItem
                Keys.onTabPressed: (event) => { area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
                Keys.onBacktabPressed: (event) => { area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
                text: root.controller ? root.controller.text : ""
                onTextChanged: if (root.controller && root.controller.text !== text) root.controller.text = text
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: area.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                    border.color: area.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                }
            }
        }
        FontMetrics {
            id: metrics
            font: area.font
        }
        T.AbstractButton {
            id: micButton
            objectName: root.key + "-mic"
            visible: root.mic !== null
            enabled: root.mic !== null && root.mic.enabled
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.top: parent.top
            anchors.topMargin: 5
            implicitWidth: 34
            implicitHeight: 34
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: root.mic ? root.mic.tooltip : ""
            ToolTip.visible: hovered && root.mic !== null
            ToolTip.text: root.mic ? root.mic.tooltip : ""
            onClicked: if (typeof root.micPress === "function") root.micPress()
            background: Rectangle {
                radius: 17
                color: micButton.visualFocus ? Theme.colors.lineColor : "transparent"
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: root.mic ? root.mic.icon : "mic"
                    size: 20
                    color: root.mic && root.mic.stop ? Theme.red : Theme.colors.ink
                    opacity: micButton.enabled ? 1 : 0.4
                }
            }
        }
    }
}
