import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.PayInPerson

// Taking the money of one in-person bill: the summary of what is due, paid and left, then the pay-now
// section, the reader view while a card or a link waits, or the receipt once the bill is closed. Everything
// shown comes from the page model's `view` and its parts; the money controls go to the model, which opens
// the dialogs over this item.
Item {
    id: root
    property PayInPersonPageModel page: null
    // The dialogs opened over the page take its wording.
    readonly property string wording: root.page ? root.page.wording : "en"
    readonly property var view: root.page ? root.page.view : ({})
    readonly property var payNow: root.view.payNow || ({})
    readonly property var reader: root.view.reader || ({})
    readonly property var receipt: root.view.receipt || ({})
    readonly property bool busy: root.view.busy === true
    readonly property bool paymentPending: root.page !== null && root.page.actions.paymentPending
    objectName: "pay-in-person-page"
    LayoutMirroring.enabled: root.view.rightToLeft === true
    LayoutMirroring.childrenInherit: true

    Connections {
        target: root.page
        function onPickReaderRequested() { pickReader.open() }
    }

    Rectangle {
        id: bar
        width: parent.width
        height: 52
        color: Theme.colors.surface
        Text {
            objectName: "pay-title"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            text: root.view.title || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.colors.lineColor
        }
    }

    Spinner {
        objectName: "pay-loading"
        visible: root.view.state === "loading"
        anchors.horizontalCenter: parent.horizontalCenter
        y: bar.height + 40
        size: 28
    }

    ColumnLayout {
        objectName: "pay-load-failed"
        visible: root.view.state === "failed"
        x: (root.width - width) / 2
        y: bar.height + 32
        width: Math.min(640, root.width - 32)
        spacing: 12
        Text {
            objectName: "pay-error"
            Layout.fillWidth: true
            text: root.view.error || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: "#E5484D"
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Btn {
            objectName: "pay-load-retry"
            label: root.view.retryLabel || ""
            iconName: "refresh"
            enabled: !root.busy
            press: function() { root.page.retryLoad() }
        }
    }

    ListView {
        id: list
        objectName: "pay-body"
        visible: root.view.state === "bill"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        x: (root.width - width) / 2
        width: Math.min(640, root.width - 32)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The parts show on the receipt only; rows are made as they scroll into view.
        model: root.view.section === "receipt" && root.page ? root.page.parts : null
        header: PayInPersonBillHead { width: list.width; page: root.page; over: root }
        delegate: ColumnLayout {
            required property string partId
            required property string line
            required property bool refundable
            required property string refundLabel
            required property string refundKey
            width: list.width
            spacing: 2
            Text {
                objectName: "part-line-" + parent.partId
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: parent.line
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Btn {
                objectName: parent.refundKey
                visible: parent.refundable
                kind: "ghost"
                small: true
                label: parent.refundLabel
                enabled: !root.busy
                press: function() { root.page.refund(root, parent.partId) }
            }
        }
        footer: Item {
            width: list.width
            height: tips.visible ? tips.implicitHeight + 24 : 16
            Text {
                id: tips
                objectName: "bill-tips"
                visible: (root.receipt.tips || "") !== "" && root.view.section === "receipt"
                y: 12
                width: parent.width
                text: root.receipt.tips || ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.Bold
            }
        }
    }

    Popup {
        id: pickReader
        objectName: "pick-reader"
        modal: true
        x: (parent.width - width) / 2
        y: (parent.height - height) / 3
        width: Math.min(420, parent.width - 32)
        padding: 20
        background: Rectangle {
            color: Theme.colors.surface
            radius: 10
            border.color: Theme.colors.lineColor
        }
        contentItem: ColumnLayout {
            spacing: 10
            LayoutMirroring.enabled: root.view.rightToLeft === true
            LayoutMirroring.childrenInherit: true
            Text {
                Layout.fillWidth: true
                text: root.view.whichReader || ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(18)
            }
            Repeater {
                model: root.page ? root.page.actions.readerChoices : []
                Btn {
                    required property var modelData
                    objectName: modelData.key
                    Layout.fillWidth: true
                    label: modelData.label || modelData.id
                    press: function() {
                        pickReader.close()
                        root.page.payCardAt(modelData.id)
                    }
                }
            }
        }
    }
}
