import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Sections

// The in-person payment page of one bill: its description and what is left, taken in cash or by a card on
// another machine, then the paid state. A bill that could not be made shows why, with "Retry". This desktop
// has no tap to pay, so none is offered. Everything it shows comes from the state's `view`.
Item {
    id: root
    // What the hub host gives each page.
    property var scope
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property string tenant: ""
    // A sale at the till: its pence, description and app number (null for none). Without pence the bill
    // comes from the state's own bill-creating action.
    property var pence: null
    property string description: ""
    property var app: null
    readonly property PayInPersonPageState state: PayInPersonPageState {
        id: page
        session: root.session
        wording: root.wording
        tenant: root.tenant
    }
    readonly property var view: page.view
    objectName: "in-person-page"
    implicitHeight: column.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (typeof root.pence === "number")
            page.openTillSale(root.app, root.pence, root.description)
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 14

        Text {
            objectName: "in-person-description"
            visible: root.view.ready === true
            Layout.fillWidth: true
            text: root.view.description || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        Muted {
            objectName: "in-person-loading"
            visible: root.view.loading === true
            text: root.view.loadingText || ""
            size: 13
        }
        Text {
            objectName: "in-person-left"
            visible: root.view.ready === true && root.view.paid !== true
            Layout.fillWidth: true
            text: root.view.left || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.DemiBold
        }
        RowLayout {
            visible: root.view.ready === true && root.view.paid !== true
            spacing: 8
            Btn {
                objectName: "in-person-cash"
                kind: "primary"
                label: root.view.cash || ""
                enabled: root.view.busy !== true
                press: function() { page.payCash() }
            }
            Btn {
                objectName: "in-person-card"
                label: root.view.card || ""
                enabled: root.view.busy !== true
                press: function() { page.payCard() }
            }
        }
        RowLayout {
            objectName: "in-person-paid"
            visible: root.view.paid === true
            spacing: 8
            Icon {
                name: "check_circle"
                color: Theme.colors.greenInk
                size: 22
            }
            Text {
                objectName: "in-person-paid-text"
                text: root.view.paidText || ""
                textFormat: Text.PlainText
                color: Theme.colors.greenInk
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
                font.weight: Font.DemiBold
            }
        }
        Text {
            objectName: "in-person-error"
            visible: (root.view.error || "") !== ""
            Layout.fillWidth: true
            text: root.view.error || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "in-person-retry"
            visible: root.view.canRetry === true
            kind: "ghost"
            small: true
            iconName: "refresh"
            label: root.view.retry || ""
            press: function() { page.retry() }
        }
    }
}
