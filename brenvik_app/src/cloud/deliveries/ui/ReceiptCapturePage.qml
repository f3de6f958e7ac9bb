import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// One receipt made into an order: the photos step (thumbnails to order, add, read, or fill in by hand) and
// the form step (the check form of the draft). Everything shown and every action is the state's; a
// confirmed save closes the page through the host's page (`hubPage`) or, without one, by `closed`.
Item {
    id: root
    objectName: "receipt-capture-page"
    // A DeliveriesApiHandle.
    property QtObject api: null
    // The AppModel whose toast tells of the saved order; null: the snack messenger above.
    property QtObject engineModel: null
    property string wording: "en"
    // The page host (openHubPage and the like) and the page this body sits on, when the host gives them.
    property var pages: null
    property var hubPage: null
    readonly property ReceiptCaptureState state: ReceiptCaptureState {
        id: capture
        api: root.api
        engineModel: root.engineModel
        wording: root.wording
        view: root
        onCloseRequested: {
            if (root.hubPage && typeof root.hubPage.close === "function")
                root.hubPage.close()
            root.closed()
        }
    }
    readonly property var words: capture.words
    // The host may not close the page by back while the order is saved.
    readonly property bool allowsBack: !capture.saving
    signal closed()
    implicitHeight: column.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    component PhotoButton: Btn {
        small: true
        kind: "primary"
        width: 30
        height: 30
        implicitWidth: 30
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(720, scroller.width - 32)
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text {
                    objectName: "receipt-title"
                    Layout.fillWidth: true
                    text: capture.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    color: Theme.colors.ink
                    font: Theme.titleFont(20)
                }
                Btn {
                    objectName: "back-to-photos"
                    visible: capture.form !== null
                    kind: "ghost"
                    iconName: "arrow_back"
                    label: root.words.photos || ""
                    press: capture.saving ? null : () => capture.back()
                }
            }

            // The photo step.
            ColumnLayout {
                visible: capture.form === null
                Layout.fillWidth: true
                spacing: 12
                Muted {
                    Layout.fillWidth: true
                    size: 14
                    horizontalAlignment: Text.AlignLeft
                    text: root.words.intro || ""
                }
                Muted {
                    Layout.fillWidth: true
                    size: 14
                    horizontalAlignment: Text.AlignLeft
                    text: root.words.readWith || ""
                }
                Flow {
                    objectName: "receipt-photos"
                    visible: capture.photoCount > 0
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: capture.photos
                        Item {
                            id: thumb
                            required property var modelData
                            required property int index
                            objectName: "receipt-photo-thumb-" + index
                            width: 120
                            height: 170
                            Rectangle {
                                anchors.fill: parent
                                radius: 8
                                color: Theme.colors.lineColor
                            }
                            ReceiptPicture {
                                objectName: "thumb-picture-" + thumb.index
                                visible: thumb.modelData.decoded
                                anchors.fill: parent
                                crop: true
                                radius: 8
                                image: thumb.modelData.image
                            }
                            Rectangle {
                                anchors.left: parent.left
                                anchors.top: parent.top
                                anchors.margins: 6
                                width: 24
                                height: 24
                                radius: 12
                                color: "#CC10233A"
                                Text {
                                    objectName: "photo-number-" + thumb.index
                                    anchors.centerIn: parent
                                    text: thumb.modelData.number
                                    textFormat: Text.PlainText
                                    color: "white"
                                    font.family: Theme.plex
                                    font.pointSize: 11 * Theme.pt
                                    font.weight: Font.Bold
                                }
                            }
                            PhotoButton {
                                objectName: "remove-photo-" + thumb.index
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 6
                                iconName: "close"
                                Accessible.name: root.words.remove || ""
                                press: capture.canArrange ? () => capture.remove(thumb.index) : null
                            }
                            PhotoButton {
                                objectName: "photo-earlier-" + thumb.index
                                visible: thumb.index > 0
                                anchors.left: parent.left
                                anchors.bottom: parent.bottom
                                anchors.margins: 6
                                // Earlier photos lie towards the start of the line: the arrow points there.
                                iconName: root.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                                Accessible.name: root.words.earlier || ""
                                press: capture.canArrange ? () => capture.moveEarlier(thumb.index) : null
                            }
                            PhotoButton {
                                objectName: "photo-later-" + thumb.index
                                visible: thumb.index < capture.photoCount - 1
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                anchors.margins: 6
                                iconName: root.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                                Accessible.name: root.words.later || ""
                                press: capture.canArrange ? () => capture.moveLater(thumb.index) : null
                            }
                        }
                    }
                }
                Muted {
                    objectName: "photo-order-hint"
                    visible: capture.photoCount >= 2
                    Layout.fillWidth: true
                    size: 12.5
                    horizontalAlignment: Text.AlignLeft
                    text: root.words.orderHint || ""
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    Btn {
                        objectName: "add-photos"
                        iconName: "add_a_photo"
                        label: capture.addLabel
                        press: capture.canAdd ? () => capture.add() : null
                    }
                    Btn {
                        objectName: "read-receipt"
                        kind: "primary"
                        iconName: "sparkle"
                        label: capture.readLabel
                        press: capture.canRead ? () => capture.read() : null
                    }
                    Btn {
                        objectName: "by-hand"
                        iconName: "edit"
                        label: root.words.byHand || ""
                        press: !capture.reading && !capture.picking ? () => capture.byHand() : null
                    }
                }
                ProgressBar {
                    objectName: "read-progress"
                    visible: capture.reading
                    Layout.fillWidth: true
                    indeterminate: true
                }
                Line {
                    objectName: "read-error"
                    visible: text !== ""
                    color: Theme.colors.redInk
                    text: capture.form === null ? capture.error : ""
                }
            }

            // The form step.
            ReceiptDraftForm {
                visible: capture.form !== null
                Layout.fillWidth: true
                form: capture.form
            }
            Line {
                objectName: "save-error"
                visible: text !== ""
                color: Theme.colors.redInk
                text: capture.form !== null ? capture.error : ""
            }
        }
    }
}
