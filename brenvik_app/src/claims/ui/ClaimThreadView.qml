import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Brenvik.Claims

// One claim in full with the evidence form. Every claim text is shown as plain text.
Pane {
    id: root
    objectName: "claim-thread"
    // The ClaimThread model.
    property QtObject thread: null
    property string wording: "en"
    // The last photo fetched for viewing; it opens full screen.
    property var shownPhoto: null
    // "Add photo": answered here through the shared picker, told to whoever listens as well.
    signal pickPhotoAsked()
    onPickPhotoAsked: if (root.thread) photoPick.pick(root, root.thread)
    background: null
    implicitHeight: column.implicitHeight + topPadding + bottomPadding

    Binding { target: root.thread; property: "wording"; value: root.wording; when: root.thread !== null }
    Connections {
        target: root.thread
        function onPhotoReady(bytes) {
            root.shownPhoto = bytes
            viewer.open()
        }
    }
    ClaimPhotoPick { id: photoPick }
    ClaimPhotoViewer {
        id: viewer
        photo: root.shownPhoto
        wording: root.wording
    }

    // Looks a fixed text up in the model; naming the wording makes the binding follow it.
    function t(english, wording) { return root.thread && wording.length > 0 ? root.thread.text(english, wording) : "" }
    palette.buttonText: Theme.colors.ink
    palette.windowText: Theme.colors.ink

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
    }

    ColumnLayout {
        id: column
        width: root.availableWidth
        spacing: 6
        Line { objectName: "claim-error"; visible: text.length > 0; text: root.thread ? root.thread.error : ""; color: Theme.colors.redInk }
        Button {
            objectName: "claim-load"
            visible: root.thread && !root.thread.loaded
            flat: true
            text: root.t("Load claim", root.wording)
            onClicked: root.thread.reload()
        }
        ColumnLayout {
            visible: root.thread && root.thread.loaded
            Layout.fillWidth: true
            spacing: 6
            Line { objectName: "claim-text"; text: root.thread ? root.thread.claimText : "" }
            Line { objectName: "claim-amount"; text: root.thread ? root.thread.amountLine : "" }
            Line { objectName: "claim-outcome"; visible: text.length > 0; text: root.thread ? root.thread.outcomeLine : "" }
            Line { objectName: "claim-refund"; visible: text.length > 0; text: root.thread ? root.thread.refundLine : "" }
            Repeater {
                model: root.thread ? root.thread.events : []
                delegate: ColumnLayout {
                    required property var modelData
                    required property int index
                    objectName: "claim-event-" + index
                    Layout.fillWidth: true
                    Line { text: modelData.title }
                    Line { text: modelData.subtitle; color: Theme.colors.inkMuted }
                }
            }
            Repeater {
                model: root.thread ? root.thread.photoIds : []
                delegate: Button {
                    required property string modelData
                    required property int index
                    objectName: "claim-photo-" + index
                    flat: true
                    text: root.t("View evidence photo", root.wording)
                    onClicked: root.thread.viewPhoto(modelData)
                }
            }
            Line { text: root.t("Decisions are made by a person. Contact support if you need further help.", root.wording); color: Theme.colors.inkMuted }
            TextArea {
                objectName: "claim-evidence-field"
                Layout.fillWidth: true
                Layout.maximumHeight: 6 * (font.pixelSize * 1.4) + topPadding + bottomPadding
                wrapMode: TextArea.Wrap
                textFormat: TextEdit.PlainText
                placeholderText: root.t("Evidence or challenge", root.wording)
                text: root.thread ? root.thread.draft : ""
                onTextChanged: if (root.thread && text !== root.thread.draft) root.thread.draft = text
            }
            Text {
                objectName: "claim-evidence-counter"
                visible: text.length > 0
                Layout.alignment: Qt.AlignRight
                text: root.thread ? root.thread.counter : ""
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 11 * Theme.pt
            }
            ClaimPicture {
                objectName: "claim-picked-photo"
                visible: root.thread && root.thread.hasPhoto
                Layout.preferredHeight: 100
                Layout.preferredWidth: 160
                bytes: root.thread ? root.thread.photo : ""
            }
            RowLayout {
                Button {
                    objectName: "claim-add-photo"
                    flat: true
                    enabled: root.thread && !root.thread.busy && !photoPick.busy
                    text: root.t("Add photo", root.wording)
                    onClicked: root.pickPhotoAsked()
                }
                Button {
                    objectName: "claim-send"
                    enabled: root.thread && !root.thread.busy
                    highlighted: true
                    text: root.t("Send evidence / challenge", root.wording)
                    onClicked: root.thread.send()
                }
            }
        }
    }
}
