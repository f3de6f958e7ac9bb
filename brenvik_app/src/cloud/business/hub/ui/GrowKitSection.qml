import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// "Your links and QR codes": a card per place of the kit with its tracked links per channel, and the way to
// print QR codes.
GrowSection {
    id: root
    objectName: "grow-kit"
    kind: "kit"
    title: root.words.kitTitle || ""

    body: Component {
        ColumnLayout {
            id: kit
            readonly property var rows: root.state.view || []
            // The first places come with the first frame, the rest right after it.
            property int shown: 4
            spacing: 0

            Timer {
                interval: 16
                running: kit.shown < kit.rows.length
                onTriggered: kit.shown = kit.rows.length
            }

            Muted {
                Layout.fillWidth: true
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: kit.rows.length === 0 ? root.words.noPlaces : root.words.kitIntro
            }
            Repeater {
                model: kit.rows
                Loader {
                    id: kitBlock
                    required property var modelData
                    required property int index
                    objectName: "grow-place-block"
                    Layout.fillWidth: true
                    Layout.topMargin: kitBlock.index === 0 ? 16 : 0
                    Layout.bottomMargin: kitBlock.active ? 14 : 0
                    active: kitBlock.index < kit.shown
                    sourceComponent: Component {
                        GrowKitPlace {
                            section: root.state
                            screen: root.screen
                            place: kitBlock.modelData || ({})
                            placeIndex: kitBlock.index === undefined ? -1 : kitBlock.index
                        }
                    }
                }
            }
            Btn {
                objectName: "grow-print-kit"
                visible: kit.rows.length > 0 && root.screen.qrDesignerOffered
                Layout.alignment: Qt.AlignLeft
                // 4 below the last card, whose own 14 below it is already there.
                Layout.topMargin: 4 - 14
                iconName: "printing_printer"
                label: root.words.print || ""
                press: () => root.screen.openQrDesigner()
            }
        }
    }
}
