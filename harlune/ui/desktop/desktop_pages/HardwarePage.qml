import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.DesktopPages

// "This computer": the processor, memory, graphics and disk the engine found, and the model it recommends.
Item {
    id: root
    property QtObject model: null
    objectName: "hardware-page"

    HardwarePageModel {
        id: page
        model: root.model
    }

    Spinner {
        objectName: "hardware-spinner"
        anchors.centerIn: parent
        visible: !page.known
        size: 28
    }

    Flickable {
        id: flick
        anchors.fill: parent
        visible: page.known
        clip: true
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 18

            PageHead {
                Layout.fillWidth: true
                title: "This computer"
                subtitle: page.subtitle
                Btn {
                    objectName: "hardware-scan"
                    iconName: "refresh"
                    label: page.scanning ? "Scanning…" : "Scan again"
                    press: page.scanning ? null : () => page.scanAgain()
                }
            }

            Grid {
                objectName: "hardware-stats"
                Layout.fillWidth: true
                columns: 4
                Repeater {
                    model: page.stats
                    delegate: Panel {
                        required property var modelData
                        objectName: "hardware-stat-" + modelData.label
                        ColumnLayout {
                            spacing: 6
                            Eyebrow {
                                horizontalAlignment: Text.AlignLeft
                                Layout.fillWidth: true
                                text: modelData.label
                            }
                            Text {
                                objectName: "stat-value"
                                Layout.fillWidth: true
                                text: modelData.value
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 15 * Theme.pt
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                            }
                            Muted {
                                horizontalAlignment: Text.AlignLeft
                                objectName: "stat-detail"
                                Layout.fillWidth: true
                                text: modelData.detail
                                maximumLineCount: 2
                            }
                        }
                    }
                }
            }

            Panel {
                objectName: "hardware-recommended"
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 8
                    Eyebrow {
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        text: "Recommended"
                    }
                    Text {
                        objectName: "hardware-recommendation"
                        Layout.fillWidth: true
                        text: page.recommendation
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font: Theme.titleFont(20)
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                    }
                    Muted {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "hardware-budget"
                        Layout.fillWidth: true
                        text: page.budget
                    }
                }
            }
        }
    }
}
