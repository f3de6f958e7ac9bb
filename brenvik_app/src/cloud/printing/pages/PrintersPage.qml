import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The printers page of a business: lays out what PrintersPageModel says; the printer search, the printer
// form and the page's questions open over it, and its messages float in its snack bar.
SnackHost {
    id: root
    objectName: "printers-page"
    required property var pageModel
    LayoutMirroring.enabled: root.pageModel.rtl
    LayoutMirroring.childrenInherit: true
    Component.onCompleted: root.pageModel.open()
    Component.onDestruction: if (root.pageModel) root.pageModel.close()

    Connections {
        target: root.pageModel
        function onSnack(text) { root.show(text) }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14
            Text {
                objectName: "printers-title"
                Layout.fillWidth: true
                text: root.pageModel.title
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 22 * Theme.pt
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignLeft
            }
            LoadingSkeleton {
                objectName: "printers-loading"
                visible: root.pageModel.loading
                layout: "list"
                Layout.fillWidth: true
            }
            Text {
                objectName: "printers-error"
                visible: !root.pageModel.loaded && root.pageModel.loadError !== ""
                Layout.fillWidth: true
                text: root.pageModel.loadError
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                objectName: "printers-content"
                visible: root.pageModel.loaded
                Layout.fillWidth: true
                spacing: 14
                Muted {
                    objectName: "printers-intro"
                    Layout.fillWidth: true
                    text: root.pageModel.texts.intro
                    size: 13
                    horizontalAlignment: Text.AlignLeft
                }
                Panel {
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 6
                        SwitchRow {
                            objectName: "print-orders"
                            Layout.fillWidth: true
                            label: root.pageModel.texts.printOrders
                            value: root.pageModel.printOrders
                            change: root.pageModel.printOrdersEnabled ? (value => root.pageModel.setPrintOrders(value)) : null
                        }
                        SwitchRow {
                            objectName: "print-station"
                            visible: root.pageModel.hasDrivers
                            Layout.fillWidth: true
                            label: root.pageModel.texts.station
                            value: root.pageModel.stationOn
                            change: value => root.pageModel.setStationOn(value)
                        }
                        Muted {
                            objectName: "station-line"
                            visible: root.pageModel.hasDrivers
                            Layout.fillWidth: true
                            text: root.pageModel.stationLine
                            size: 12.5
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            objectName: "station-problem"
                            visible: root.pageModel.stationProblem !== ""
                            Layout.fillWidth: true
                            text: root.pageModel.stationProblem
                            color: Theme.colors.redInk
                            font.family: Theme.plex
                            font.pointSize: 12.5 * Theme.pt
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "printers-heading"
                        Layout.fillWidth: true
                        text: root.pageModel.heading
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 16 * Theme.pt
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignLeft
                    }
                    Btn {
                        objectName: "printers-find"
                        visible: root.pageModel.showFind
                        kind: "primary"
                        small: true
                        label: root.pageModel.texts.find
                        press: root.pageModel.busy ? null : (() => root.pageModel.find())
                    }
                    Btn {
                        objectName: "printers-address"
                        visible: root.pageModel.showAddress
                        small: true
                        label: root.pageModel.texts.address
                        press: root.pageModel.busy ? null : (() => root.pageModel.byAddress())
                    }
                }
                Muted {
                    objectName: "printers-empty"
                    visible: root.pageModel.emptyText !== ""
                    Layout.fillWidth: true
                    text: root.pageModel.emptyText
                    size: 13
                    horizontalAlignment: Text.AlignLeft
                }
                Repeater {
                    model: root.pageModel.printers
                    PrinterPanel {
                        required property var modelData
                        objectName: modelData.key
                        Layout.fillWidth: true
                        row: modelData
                        pageModel: root.pageModel
                    }
                }
                Text {
                    objectName: "jobs-heading"
                    visible: root.pageModel.jobs.length > 0
                    Layout.fillWidth: true
                    text: root.pageModel.texts.latest
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 16 * Theme.pt
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                }
                Panel {
                    visible: root.pageModel.jobs.length > 0
                    Layout.fillWidth: true
                    hInset: 0
                    vInset: 6
                    Column {
                        Repeater {
                            model: root.pageModel.jobs
                            JobRow {
                                required property var modelData
                                objectName: modelData.key
                                width: parent ? parent.width : 0
                                job: modelData
                            }
                        }
                    }
                }
            }
        }
    }
    PrinterSearch { anchors.fill: parent; search: root.pageModel.search }
    PrinterForm { form: root.pageModel.form }
    PagePrompt { prompt: root.pageModel.prompt }
}
