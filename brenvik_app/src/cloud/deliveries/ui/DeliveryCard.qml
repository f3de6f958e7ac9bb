import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// One delivery of the board: in a run with its stop circle and drag handle, its title, platform, receipt
// photos, address, arrival, the muted line, address notes and its buttons. Everything shown is the row's.
Rectangle {
    id: root
    required property var row
    required property int index
    property DeliveriesPageState page: null
    property var pages: null
    property string wording: "en"
    // The drag handle moved the card by this much (the list turns it into a drop position).
    signal dragged(real dy)
    signal dropped(real dy)
    objectName: root.row.key
    implicitHeight: body.implicitHeight + 24
    radius: 12
    color: Theme.colors.surface
    border.width: root.row.highlighted ? 2 : 1
    border.color: root.row.highlighted ? "#f2a93b" : Theme.colors.lineColor

    TapHandler {
        onTapped: root.page.highlight(root.row.id)
    }

    RowLayout {
        id: body
        x: 12
        y: 12
        width: root.width - 24
        spacing: 10

        Item {
            objectName: "drag-" + root.row.id
            visible: root.row.inRun
            Layout.preferredWidth: 20
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignTop
            Text {
                anchors.centerIn: parent
                text: "⋮⋮"
                color: Theme.colors.inkMuted
            }
            MouseArea {
                anchors.fill: parent
                enabled: !root.page.busy
                property real startY: 0
                onPressed: mouse => { startY = mapToItem(null, mouse.x, mouse.y).y; root.page.beginDrag() }
                onPositionChanged: mouse => root.dragged(mapToItem(null, mouse.x, mouse.y).y - startY)
                onReleased: mouse => { root.page.endDrag(); root.dropped(mapToItem(null, mouse.x, mouse.y).y - startY) }
                onCanceled: root.page.endDrag()
            }
        }
        Rectangle {
            objectName: "stop-" + root.row.id
            visible: root.row.inRun
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignTop
            radius: 16
            color: root.row.colour || "#8fa1b5"
            Text {
                anchors.centerIn: parent
                text: root.row.stopText || ""
                color: "white"
                font.bold: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    objectName: "title-" + root.row.id
                    text: root.row.title
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.pixelSize: 15
                    font.bold: true
                }
                PlatformBadge {
                    visible: root.row.platform !== ""
                    platform: root.row.platform
                    wording: root.wording
                }
                Pill {
                    objectName: "receipt-badge-" + root.row.id
                    visible: root.row.receiptCount > 0
                    tone: "green"
                    label: root.row.receiptText
                    TapHandler {
                        onTapped: root.openPhotos()
                    }
                }
                Text {
                    objectName: "pinned-" + root.row.id
                    visible: root.row.pinned
                    text: "📌"
                }
            }
            Text {
                Layout.fillWidth: true
                text: root.row.address
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
            }
            Text {
                Layout.fillWidth: true
                visible: root.row.postcode !== ""
                text: root.row.postcode
                textFormat: Text.PlainText
                color: Theme.colors.ink
            }
            Text {
                Layout.fillWidth: true
                visible: root.row.arrival !== ""
                text: root.row.arrival
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.amberInk
                font.bold: true
            }
            Text {
                objectName: "muted-" + root.row.id
                Layout.fillWidth: true
                text: root.row.muted
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.inkMuted
            }
            Text {
                Layout.fillWidth: true
                visible: root.row.addressNotes !== ""
                text: root.row.addressNotes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.amberInk
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Loader {
                id: evidence
                active: root.page.view.evidenceShown
                Component.onCompleted: evidence.setSource(Qt.resolvedUrl("HandoverEvidenceButton.qml"), {
                    session: root.page.session,
                    tenant: root.page.view.workspaceId,
                    app: root.page.view.app,
                    order: root.row.order,
                    canManage: root.page.view.mayManageWebsite,
                    deliveries: root.page.apiHandle,
                    pages: root.pages,
                    wording: root.wording
                })
            }
            Flow {
                Layout.fillWidth: true
                layoutDirection: root.LayoutMirroring.enabled ? Qt.LeftToRight : Qt.RightToLeft
                spacing: 6
                Btn {
                    objectName: "done-without-driver-" + root.row.id
                    visible: root.row.withoutDriver
                    enabled: !root.page.busy
                    small: true
                    label: root.page.view.doneWithoutDriver
                    press: () => root.page.doneWithoutDriver(root.row.id)
                }
                Btn {
                    objectName: "fix-" + root.row.id
                    small: true
                    label: root.page.view.fixLocation
                    press: () => root.page.fix(root.row.id)
                }
                Btn {
                    objectName: "confirm-" + root.row.id
                    visible: root.row.confirmText !== ""
                    enabled: !root.page.busy
                    small: true
                    label: root.row.confirmText
                    press: () => root.page.confirm(root.row.id)
                }
                Btn {
                    objectName: "assign-" + root.row.id
                    enabled: !root.page.busy
                    small: true
                    kind: root.row.assignPrimary ? "primary" : "normal"
                    iconName: "person"
                    label: root.row.assignText
                    press: () => root.page.assign(root.row.id)
                }
            }
        }
    }

    function openPhotos() {
        if (!root.pages)
            return
        root.pages.openHubPage(root.row.receiptText, Qt.createComponent(Qt.resolvedUrl("ReceiptPhotosPage.qml")), {
            api: root.page.apiHandle,
            order: root.row.order,
            count: root.row.receiptCount,
            wording: root.wording
        }, 0, null)
    }
}
