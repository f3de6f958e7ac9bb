import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.LiveTalk

// "Voice server": the voice engine panel and the phone gateway, which has no controls yet.
Item {
    id: root
    property QtObject model: null
    objectName: "voice-server-page"

    Flickable {
        id: flick
        anchors.fill: parent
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
                title: "Voice server"
                subtitle: "The built-in LiveKit server that connects phone calls, this computer and your phone to the assistant."
            }

            Grid {
                Layout.fillWidth: true
                columns: 2
                Panel {
                    objectName: "voice-server-engine"
                    VoiceEnginePanel {
                        model: root.model
                    }
                }
                Panel {
                    objectName: "voice-server-gateway"
                    ColumnLayout {
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                Layout.fillWidth: true
                                text: "Phone gateway"
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 14 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Lamp {
                                objectName: "phone-gateway-lamp"
                                lampState: "off"
                            }
                        }
                        Muted {
                            Layout.fillWidth: true
                            size: 12.5
                            wrapMode: Text.WordWrap
                            text: "Registers your lines and receives landline calls. Coming in the next milestone."
                        }
                    }
                }
            }
        }
    }
}
