import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// A text box of several lines bound to a text controller; at most `maxLines` high, longer text scrolls.
// With `enter` set, Enter calls it and Shift+Enter starts a new line.
ScrollView {
    id: root
    property var controller: null
    property int maxLines: 3
    property string placeholder: ""
    property string accessibleName: ""
    property var enter: null
    property string inputName: ""
    readonly property alias area: area
    implicitHeight: Math.min(area.implicitHeight, area.topPadding + area.bottomPadding
                             + root.maxLines * metrics.lineSpacing)

    TextArea {
        id: area
        objectName: root.inputName
        wrapMode: TextEdit.Wrap
        placeholderText: root.placeholder
        Accessible.name: root.accessibleName
        color: Theme.colors.ink
        placeholderTextColor: Theme.theme.inputHint
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        textFormat: TextEdit.PlainText
        text: root.controller ? root.controller.text : ""
        onTextChanged: if (root.controller && root.controller.text !== text) root.controller.text = text
        // Tab moves on as in a one-line field rather than typing a tab.
        Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        Keys.onReturnPressed: event => {
            if (typeof root.enter !== "function" || (event.modifiers & Qt.ShiftModifier)) {
                event.accepted = false
                return
            }
            root.enter()
        }
        Keys.onEnterPressed: event => {
            if (typeof root.enter !== "function") {
                event.accepted = false
                return
            }
            root.enter()
        }
        background: Rectangle {
            color: Theme.theme.inputFill
            radius: Theme.theme.inputRadius
            border.width: area.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
            border.color: area.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
        }
        FontMetrics {
            id: metrics
            font: area.font
        }
    }
}
