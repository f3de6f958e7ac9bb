import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// The three monthly limits. "Save" closes with true only once every box passed its check; any other close
// saves nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property WalletLimitsDialogState state: null
    readonly property var words: root.state ? root.state.words : ({})
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 468) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 48)
    padding: 24
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(false)

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    // A box of numbers, always left to right; its message under it.
    component LimitBox: ColumnLayout {
        id: box
        property string key: ""
        property string label: ""
        property string value: ""
        property string error: ""
        signal edited(string text)
        Layout.fillWidth: true
        spacing: 4
        Field {
            Layout.fillWidth: true
            label: box.label
            TextInputField {
                objectName: box.key
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignLeft
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: box.value
                onTextChanged: box.edited(text)
            }
        }
        Text {
            objectName: box.key + "-error"
            visible: box.error !== ""
            Layout.fillWidth: true
            text: box.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleText.implicitHeight + 22
        Text {
            id: titleText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.words.limitsTitle || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
    }
    contentItem: Flickable {
        objectName: "limits-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12
            Line {
                text: root.words.limitsText || ""
            }
            LimitBox {
                key: "limits-purchase"
                label: root.words.purchaseBox || ""
                value: root.state ? root.state.purchaseText : ""
                error: root.state ? root.state.purchaseError : ""
                onEdited: text => { if (root.state) root.state.purchaseText = text }
            }
            LimitBox {
                key: "limits-tokens"
                label: root.words.tokenBox || ""
                value: root.state ? root.state.tokenText : ""
                error: root.state ? root.state.tokenError : ""
                onEdited: text => { if (root.state) root.state.tokenText = text }
            }
            LimitBox {
                key: "limits-minutes"
                label: root.words.minuteBox || ""
                value: root.state ? root.state.minuteText : ""
                error: root.state ? root.state.minuteError : ""
                onEdited: text => { if (root.state) root.state.minuteText = text }
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "limits-cancel"
                kind: "ghost"
                label: root.words.cancel || ""
                press: () => root.close()
            }
            Btn {
                objectName: "limits-save"
                kind: "primary"
                label: root.words.save || ""
                press: () => {
                    if (!root.state || !root.state.check())
                        return
                    if (root.reply)
                        root.reply.give(true)
                    root.close()
                }
            }
        }
    }
}
