import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Support

// Asks whether to send the picked picture: Cancel answers nothing, Choose another "another", Send "send".
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property var photo: null
    property string heading: ""
    property string cancelLabel: ""
    property string anotherLabel: ""
    property string sendLabel: ""
    property var answer: undefined

    function answerWith(value) {
        root.answer = value
        root.close()
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 48)
    padding: 24
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(root.answer)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: title.implicitHeight + 22
        Text {
            id: title
            objectName: "support-photo-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.heading
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }
    contentItem: Item {
        objectName: "support-photo-preview"
        implicitHeight: picture.height
        SupportPicture {
            id: picture
            objectName: "support-photo-picture"
            bytes: root.photo ? root.photo : ""
            radius: 10
            width: parent.width
            // Fitted inside, at most 55 % of the window's height.
            height: Math.min(width / aspect, (T.Overlay.overlay ? T.Overlay.overlay.height : 600) * 0.55)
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
                objectName: "support-photo-cancel"
                label: root.cancelLabel
                kind: "ghost"
                press: () => root.answerWith(undefined)
            }
            Btn {
                objectName: "support-photo-another"
                label: root.anotherLabel
                press: () => root.answerWith("another")
            }
            Btn {
                objectName: "support-photo-send"
                label: root.sendLabel
                kind: "primary"
                press: () => root.answerWith("send")
            }
        }
    }
}
