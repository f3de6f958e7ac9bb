import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Agreements
import Brenvik.Settings

// The "AI and your data" tab: the provider that answers the business's calls and chats, a choice among the
// offered ones for owners and admins, and the consent tile for the use of the business's data.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property AiProviderPageState model: AiProviderPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    objectName: "ai-provider-page"
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        PageHead {
            Layout.fillWidth: true
            title: page.words.title
            subtitle: page.words.subtitle
        }
        Text {
            objectName: "ai-provider-error"
            visible: page.error !== ""
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            text: page.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Panel {
            objectName: "ai-provider-failed"
            visible: page.phase === "failed" || page.phase === "none"
            Layout.fillWidth: true
            EmptyState {
                icon: page.phase === "failed" ? "public_off" : "hub"
                title: page.phase === "failed" ? page.words.loadFailed : page.words.noneTitle
                text: page.phase === "failed" ? page.loadError : page.words.noneText
                action: Component {
                    Btn {
                        objectName: "ai-provider-retry"
                        label: page.words.tryAgain
                        press: () => page.retry()
                    }
                }
            }
        }
        Skeleton {
            objectName: "ai-provider-loading"
            visible: page.phase === "loading"
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            layout: Skeleton.Settings
            label: page.words.loading
        }
        // One provider and a list of them sit in panels of their own: changing a panel's insets while its
        // rows are being replaced makes Qt's layout rearrange over rows that are already gone.
        Panel {
            objectName: "ai-provider-single"
            visible: page.phase === "single"
            Layout.fillWidth: true
            Muted {
                objectName: "ai-single"
                Layout.fillWidth: true
                size: 13.5
                text: page.words.single
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Panel {
            objectName: "ai-providers"
            visible: page.phase === "list"
            Layout.fillWidth: true
            hInset: 0
            vInset: 0
            ColumnLayout {
                spacing: 0
                Repeater {
                    model: page.phase === "list" ? page.rows : []
                    delegate: AiProviderRow {
                        required property var modelData
                        Layout.fillWidth: true
                        row: modelData
                        choiceLabel: page.words.pill
                        onChosen: page.choose(modelData.code)
                    }
                }
                Muted {
                    objectName: "ai-providers-footer"
                    Layout.fillWidth: true
                    Layout.margins: 20
                    size: 13
                    text: page.footer
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        Section {
            objectName: "ai-your-data"
            visible: page.trainingTenant !== ""
            Layout.fillWidth: true
            Layout.topMargin: 22
            title: page.words.yourData
            Repeater {
                model: page.trainingTiles
                delegate: AiTrainingTile {
                    required property var modelData
                    objectName: "ai-training-" + page.trainingTenant
                    tileState: modelData
                    description: page.words.trainingDescription
                }
            }
        }
    }
}
