import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Deliveries
import Brenvik.PayInPerson
import Brenvik.Business

// The driver's hand-over at the customer's door, over the whole window: where, what is left to pay, and the
// code or doorstep way of handing over; then "Delivered" until the flow asks to close. The flow's state
// decides everything; this lays it out.
OverlayPage {
    id: root
    property var flow: null
    property string wording: root.flow ? root.flow.wording : "en"
    readonly property var words: root.flow ? root.flow.words : ({})
    readonly property bool busy: root.flow !== null && root.flow.busy
    readonly property bool done: root.flow !== null && root.flow.done
    readonly property bool collecting: root.flow !== null && root.flow.collecting
    showBack: false

    Component.onCompleted: if (root.flow) root.flow.show(root.contentItem)

    Connections {
        target: root.flow
        function onCloseRequested(delivered) { root.finish(delivered) }
    }

    Item {
        anchors.fill: parent

        Item {
            id: titleBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56

            Btn {
                id: backButton
                objectName: "handover-back"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                kind: "ghost"
                iconName: root.rtl ? "arrow_forward" : "arrow_back"
                press: () => root.back()
            }
            Text {
                objectName: "handover-title"
                anchors.left: backButton.right
                anchors.leftMargin: 4
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: root.flow ? root.flow.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(18)
            }
        }

        Flickable {
            id: list
            visible: !root.done
            anchors.top: titleBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: bottomBar.top
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: column
                y: 16
                x: (list.width - width) / 2
                width: Math.min(list.width - 32, 640)
                spacing: 0

                ColumnLayout {
                    objectName: "handover-door"
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "handover-door-line"
                        Layout.fillWidth: true
                        text: root.flow ? root.flow.doorLine : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font: Theme.titleFont(20)
                    }
                    Text {
                        objectName: "handover-door-notes"
                        visible: text !== ""
                        Layout.fillWidth: true
                        text: root.flow ? root.flow.doorNotes : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.amberInk
                        font.family: Theme.plex
                        font.pointSize: 15 * Theme.pt
                        font.weight: Font.Bold
                    }
                }
                Item { Layout.preferredHeight: 12 }

                ProgressBar {
                    objectName: "handover-saving"
                    visible: root.busy || (root.flow !== null && root.flow.savingPhoto)
                    indeterminate: true
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    Accessible.name: root.words.saving || ""
                }

                BusinessOrderBadge {
                    objectName: "handover-payment"
                    visible: !root.collecting && label !== ""
                    Layout.alignment: Qt.AlignHCenter
                    label: root.flow ? root.flow.paymentText : ""
                    tone: root.flow && root.flow.settled ? "green" : "amber"
                    wording: root.wording
                }
                Btn {
                    objectName: "handover-take-payment"
                    visible: root.flow !== null && root.flow.showTakePayment
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    kind: "ghost"
                    iconName: "point_of_sale"
                    label: root.words.takePayment || ""
                    press: root.busy ? null : () => root.flow.takePayment()
                }
                Item { visible: !root.collecting; Layout.preferredHeight: 8 }

                Text {
                    objectName: "handover-error"
                    visible: text !== ""
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    text: root.flow ? root.flow.error : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 16 * Theme.pt
                    font.weight: Font.DemiBold
                }

                Loader {
                    objectName: "handover-collect"
                    active: root.collecting && root.flow.collectStep !== null
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: CollectPaymentStep {
                        width: column.width
                        step: root.flow.collectStep
                    }
                }

                ColumnLayout {
                    objectName: "handover-code-view"
                    visible: !root.collecting && root.flow !== null && root.flow.kind === "code"
                    Layout.fillWidth: true
                    spacing: 0
                    Muted {
                        visible: !root.flow.arrived
                        Layout.fillWidth: true
                        size: 15
                        text: root.words.arrivePrompt || ""
                        horizontalAlignment: Text.AlignLeft
                    }
                    Item { visible: !root.flow.arrived; Layout.preferredHeight: 8 }
                    BigButton {
                        objectName: "handover-arrived"
                        visible: !root.flow.arrived
                        Layout.fillWidth: true
                        primary: true
                        large: true
                        iconName: "place"
                        label: root.words.arrive || ""
                        press: root.busy ? null : () => root.flow.arrive()
                    }
                    Item { visible: !root.flow.arrived; Layout.preferredHeight: 16 }
                    Text {
                        Layout.fillWidth: true
                        text: root.words.customersCode || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.colors.ink
                        font: Theme.titleFont(20)
                    }
                    Item { Layout.preferredHeight: 12 }
                    CodeKeypad {
                        objectName: "handover-keypad"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 420
                        Layout.alignment: Qt.AlignHCenter
                        keypad: root.flow.keypad
                    }
                    Muted {
                        objectName: "handover-photos-kept"
                        visible: root.flow.photosKept > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        size: 13
                        text: root.flow.photosKeptText
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                ColumnLayout {
                    objectName: "handover-doorstep-view"
                    visible: !root.collecting && root.flow !== null && root.flow.kind === "doorstep"
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        Layout.fillWidth: true
                        text: root.flow ? root.flow.doorstepText : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 15 * Theme.pt
                    }
                    Item { Layout.preferredHeight: 12 }
                    ReceiptPicture {
                        objectName: "doorstep-earlier-photo"
                        visible: root.flow !== null && root.flow.showEarlierPhoto && root.flow.earlierPhotoReadable
                        Layout.fillWidth: true
                        Layout.preferredHeight: 200
                        Layout.bottomMargin: 12
                        image: root.flow ? root.flow.earlierPhoto : undefined
                        radius: 6
                    }
                    Text {
                        objectName: "doorstep-photo-saved"
                        visible: root.flow !== null && root.flow.showEarlierPhoto && !root.flow.earlierPhotoReadable
                        Layout.fillWidth: true
                        Layout.bottomMargin: 12
                        text: root.words.photoSaved || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 15 * Theme.pt
                    }
                    Btn {
                        objectName: "doorstep-photo"
                        Layout.alignment: Qt.AlignLeft
                        kind: "normal"
                        iconName: "photo_camera"
                        label: root.flow ? root.flow.photoButtonText : ""
                        press: root.busy || (root.flow && root.flow.savingPhoto) ? null
                                                                                 : () => root.flow.addDoorstepPhoto()
                    }
                    Item { Layout.preferredHeight: 16 }
                    BigButton {
                        objectName: "handover-finish"
                        Layout.fillWidth: true
                        positive: true
                        large: true
                        iconName: "check_circle"
                        label: root.words.finish || ""
                        press: root.busy ? null : () => root.flow.finish()
                    }
                }
            }
        }

        Item {
            id: bottomBar
            visible: !root.done
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root.done ? 0 : 56
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                height: 1
                color: Theme.colors.lineColor
            }
            Btn {
                objectName: "handover-problem"
                anchors.centerIn: parent
                kind: "ghost"
                iconName: "help"
                label: root.words.problem || ""
                press: root.busy ? null : () => root.flow.problems()
            }
        }

        ColumnLayout {
            objectName: "handover-done"
            visible: root.done
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            spacing: 0
            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "check_circle"
                size: 120
                color: "#2BB673"
            }
            Item { Layout.preferredHeight: 12 }
            Text {
                Layout.fillWidth: true
                text: root.words.delivered || ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 28 * Theme.pt
                font.weight: Font.ExtraBold
            }
            Muted {
                objectName: "handover-done-note"
                visible: text !== ""
                Layout.fillWidth: true
                Layout.topMargin: 8
                size: 15
                text: root.flow ? root.flow.doneNote : ""
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
