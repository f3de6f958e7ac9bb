import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Shell
import Brenvik.Cloud
import Brenvik.Frame

// The owners' frame of the signed-in cloud application: the app frame over the main pages, with the
// "Show all features" switch below the menu items and the answering and night switches, around the engine
// shell showing the model's page.
Item {
    id: root
    property QtObject model: null
    property QtObject session: null
    property UiExtras extras: null
    // "en" or "fa"; empty: the wording installed above.
    property string language: ""
    // Set by the settings page while its account tab is open.
    property bool accountTabOpen: false
    // The account menu button the page area leads with on a narrow window; the frame's own when unset.
    property Component menuButton: null
    readonly property alias frame: frame
    readonly property alias appFrame: appFrame
    UiExtras.extras: root.extras

    OwnerFrameModel {
        id: frame
        model: root.model
        session: root.session
        extras: root.extras
        language: root.language
        accountTabOpen: root.accountTabOpen
    }

    Component {
        id: frameMenuButton
        FrameMenuButton {
            wording: appFrame.wording
        }
    }

    AppFrame {
        id: appFrame
        anchors.fill: parent
        items: frame.items
        selected: frame.currentIndex
        maxTabs: frame.bottomBarMost
        settingsIndex: frame.settingsIndex
        session: root.session
        wording: root.language === "fa" ? "fa" : "en"
        night: ({ on: frame.dark, toggle: () => frame.toggleNight() })
        answering: frame.answeringShown
                   ? { on: frame.answering, change: frame.answeringChangeable ? (on => frame.changeAnswering(on)) : null }
                   : null
        onSelect: index => frame.select(index)
        // "Show all features": inside the side menu it takes the menu's text colour.
        footer: Component {
            RowLayout {
                property bool onDark: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    Layout.leftMargin: 10
                    text: frame.showAllText
                    textFormat: Text.PlainText
                    color: Theme.accent.accentText
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KitSwitch {
                    objectName: "show-all-features"
                    drawScale: 0.75
                    checkable: false
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: frame.showAllText
                    checked: frame.advanced
                    onClicked: frame.changeAdvanced(!frame.advanced)
                }
            }
        }
        body: Component {
            Shell {
                objectName: "frame-shell"
                model: root.model
                withSidebar: false
                hostMenuButton: frame.menuButtonShown && !appFrame.wide
                                ? (root.menuButton !== null ? root.menuButton : frameMenuButton) : null
            }
        }
    }
}
