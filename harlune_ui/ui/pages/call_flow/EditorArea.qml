import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A text area of a few lines over a text controller.
TextArea {
    id: root
    property var controller: null
    property int lines: 2
    property string hint: ""
    // At least `lines` lines high; it grows with what is typed.
    implicitHeight: Math.max(contentHeight, root.lines * metrics.height) + topPadding + bottomPadding
    text: root.controller ? root.controller.text : ""
    onTextChanged: if (root.controller && root.controller.text !== text) root.controller.text = text
    placeholderText: root.hint
    placeholderTextColor: Theme.theme.inputHint
    color: Theme.colors.ink
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    KeyNavigation.priority: KeyNavigation.BeforeItem
    Keys.onTabPressed: event => { root.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
    Keys.onBacktabPressed: event => { root.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
    FontMetrics {
        id: metrics
        font: root.font
    }
    background: Rectangle {
        color: Theme.theme.inputFill
        radius: Theme.theme.inputRadius
        border.width: root.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
        border.color: root.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
    }
}
