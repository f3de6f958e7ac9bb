import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The current package: its name and status, the price, the gift, the period and "Cancel package".
Panel {
    id: root
    property var pkg: ({})
    property var words: ({})
    property bool busy: false
    property var cancel: null
    objectName: "billing-current"

    ColumnLayout {
        spacing: 8
        Muted {
            Layout.fillWidth: true
            size: 13
            text: root.words.currentPackage || ""
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Text {
                objectName: "package-name"
                Layout.fillWidth: true
                text: root.pkg.name || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(24)
            }
            Pill {
                objectName: "package-status"
                label: root.pkg.pill || ""
                tone: root.pkg.tone || "green"
            }
        }
        Text {
            objectName: "package-price"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.pkg.price || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.DemiBold
        }
        Muted {
            objectName: "gift-after"
            visible: text !== ""
            Layout.fillWidth: true
            size: 13
            text: root.pkg.giftAfter || ""
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        BillingRows {
            Layout.fillWidth: true
            rows: root.pkg.rows || []
        }
        Text {
            objectName: "package-ending"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.pkg.ending || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Btn {
            objectName: "cancel-package"
            visible: root.pkg.cancelShown === true
            kind: "ghost"
            label: root.pkg.cancelLabel || ""
            enabled: !root.busy
            press: root.cancel
        }
    }
}
