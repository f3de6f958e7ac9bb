import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Brenvik.Claims

// How one order was handed over and the drop-offs saved for its address, over a HandoverEvidenceView.
Item {
    id: root
    objectName: "evidence-view"
    property QtObject view: null
    property string wording: "en"
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Binding { target: root.view; property: "wording"; value: root.wording; when: root.view !== null }
    Component.onCompleted: if (root.view) root.view.reload()

    Connections {
        target: root.view
        function onConfirmDelete(title, message, keep, remove) {
            confirm.title = title
            confirmText.text = message
            keepButton.text = keep
            deleteButton.text = remove
            confirm.open()
        }
    }

    // Looks a fixed text up in the model; naming the wording makes the binding follow it.
    function t(english, wording) { return root.view && wording.length > 0 ? root.view.text(english, wording) : "" }
    palette.buttonText: Theme.colors.ink
    palette.windowText: Theme.colors.ink

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    component Photo: ColumnLayout {
        id: photoBox
        property string address: ""
        readonly property QtObject photo: root.view ? root.view.makePhoto(photoBox.address, photoBox) : null
        Layout.fillWidth: true
        Component.onCompleted: if (photoBox.photo) photoBox.photo.show()
        Line {
            visible: text.length > 0
            text: photoBox.photo ? photoBox.photo.statusText : ""
            color: Theme.colors.inkMuted
        }
        ClaimPicture {
            visible: photoBox.photo && photoBox.photo.statusText.length === 0
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            image: photoBox.photo ? photoBox.photo.image : undefined
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.pageBg }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: Math.max(16, (parent.width - width) / 2)
            y: 16
            width: Math.min(root.width - 32, 840)
            spacing: 8
            Line { text: root.t("Delivery evidence", root.wording); font.bold: true; font.pointSize: 16 * Theme.pt }
            ProgressBar {
                objectName: "evidence-progress"
                visible: root.view && root.view.busy
                indeterminate: true
                Layout.fillWidth: true
                Accessible.name: root.t("Saving…", root.wording)
            }
            RowLayout {
                visible: root.view && root.view.error.length > 0
                Layout.fillWidth: true
                Line { objectName: "evidence-error"; text: root.view ? root.view.error : ""; color: Theme.colors.redInk }
                Button {
                    objectName: "evidence-retry"
                    flat: true
                    enabled: root.view && !root.view.busy
                    text: root.t("Retry", root.wording)
                    onClicked: root.view.reload()
                }
            }
            BusyIndicator {
                visible: root.view && !root.view.hasEvidence && root.view.error.length === 0
                Layout.alignment: Qt.AlignHCenter
            }
            ColumnLayout {
                visible: root.view && root.view.hasEvidence
                Layout.fillWidth: true
                spacing: 6
                Line { objectName: "evidence-handed-over"; text: root.view ? root.view.handedOverLine : "" }
                Line { objectName: "evidence-driver"; text: root.view ? root.view.driverLine : "" }
                Line { objectName: "evidence-how"; visible: text.length > 0; text: root.view ? root.view.howLine : "" }
                Line { objectName: "evidence-payment"; text: root.view ? root.view.paymentLine : "" }
                Line { objectName: "evidence-payment-amount"; visible: text.length > 0; text: root.view ? root.view.paymentAmountLine : "" }
                Repeater {
                    model: root.view ? root.view.photoAddresses : []
                    delegate: Photo { required property string modelData; address: modelData }
                }
                Line {
                    objectName: "evidence-no-dropoff"
                    visible: root.view && root.view.dropoffs.length === 0
                    text: root.t("No saved drop-off for this address.", root.wording)
                }
                Repeater {
                    model: root.view ? root.view.dropoffs : []
                    delegate: Rectangle {
                        id: dropoffCard
                        required property var modelData
                        required property int index
                        objectName: "evidence-dropoff-" + index
                        Layout.fillWidth: true
                        implicitHeight: dropoffColumn.implicitHeight + 16
                        radius: 8
                        color: Theme.colors.surface
                        border.color: Theme.colors.lineColor
                        ColumnLayout {
                            id: dropoffColumn
                            x: 12
                            y: 8
                            width: parent.width - 24
                            Line { text: root.t("Last delivered here", root.wording); font.bold: true }
                            Line { text: dropoffCard.modelData.timeLine; color: Theme.colors.inkMuted }
                            Line { visible: text.length > 0; text: dropoffCard.modelData.note }
                            Rectangle {
                                objectName: "evidence-map-" + dropoffCard.index
                                visible: dropoffCard.modelData.hasPoint
                                Layout.fillWidth: true
                                Layout.preferredHeight: 200
                                color: Theme.colors.blueSoft
                                Rectangle { anchors.centerIn: parent; width: 14; height: 14; radius: 7; color: Theme.colors.blueInk }
                            }
                            Loader {
                                Layout.fillWidth: true
                                active: dropoffCard.modelData.photoUrl.length > 0
                                sourceComponent: Photo { address: dropoffCard.modelData.photoUrl }
                            }
                            Button {
                                objectName: "evidence-delete-" + dropoffCard.index
                                visible: root.view.mayManage
                                enabled: !root.view.busy
                                flat: true
                                text: root.t("Delete saved drop-off", root.wording)
                                onClicked: root.view.askDelete(dropoffCard.modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "evidence-confirm"
        anchors.centerIn: parent
        width: Math.min(root.width - 32, 380)
        modal: true
        closePolicy: Popup.NoAutoClose
        contentItem: Text { id: confirmText; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: Theme.colors.ink }
        footer: RowLayout {
            Button { id: keepButton; objectName: "evidence-keep"; flat: true; onClicked: { confirm.close(); root.view.answerDelete(false) } }
            Button { id: deleteButton; objectName: "evidence-confirm-delete"; flat: true; onClicked: { confirm.close(); root.view.answerDelete(true) } }
        }
    }
}
