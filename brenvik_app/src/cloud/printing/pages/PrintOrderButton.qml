import QtQuick
import QtQuick.Controls
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Printing

// The print button of one order: with a print station above it, a small button that opens the order's
// print sheet as a bottom sheet; without one it shows nothing and takes no space.
Item {
    id: root
    property var station: null
    property string table: ""
    property var orderId: 0
    property var app: null
    property string locale: "en"
    readonly property alias sheetModel: model
    visible: root.station !== null && root.station !== undefined
    implicitWidth: root.visible ? button.implicitWidth : 0
    implicitHeight: root.visible ? button.implicitHeight : 0

    PrintSheetModel {
        id: model
        station: root.station
        table: root.table
        orderId: root.orderId
        app: root.app
        locale: root.locale
        onSent: text => {
            sheet.close()
            Kit.showSnack(root, text)
        }
    }

    Btn {
        id: button
        objectName: model.buttonKey
        small: true
        iconName: "printing_printer"
        Accessible.name: model.buttonTip
        ToolTip.visible: button.hovered
        ToolTip.text: model.buttonTip
        press: () => sheet.open()
    }

    Popup {
        id: sheet
        objectName: "print-sheet"
        parent: Overlay.overlay
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 0
        width: parent ? Math.min(parent.width, 640) : 640
        x: parent ? (parent.width - width) / 2 : 0
        height: parent ? Math.min(body.implicitHeight + 20, parent.height * 0.88) : 400
        y: parent ? parent.height - height : 0
        onOpened: model.open()
        onClosed: model.close()
        background: Rectangle {
            color: Theme.colors.surface
            radius: 16
            Rectangle {
                // The drag handle.
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 36
                height: 4
                radius: 2
                color: Theme.colors.lineColor
            }
        }
        contentItem: Item {
            PrintSheet {
                id: body
                objectName: "print-sheet-body"
                anchors.fill: parent
                anchors.topMargin: 12
                sheet: model
            }
        }
    }
}
