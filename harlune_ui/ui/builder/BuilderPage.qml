import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Builder

// The builder page: the wizard of a running build, the modify page, the app list with its templates, or
// one app's detail, as the view model says.
Item {
    id: root
    property var model: null
    property bool showHead: true
    property bool allowDescribe: true
    property var protectedIds: []
    readonly property alias page: page
    objectName: "builder-page"

    BuilderPageModel {
        id: page
        model: root.model
        showHead: root.showHead
        allowDescribe: root.allowDescribe
        protectedIds: root.protectedIds
    }

    Loader {
        objectName: "builder-wizard"
        anchors.fill: parent
        active: page.view === "wizard"
        source: "Wizard.qml"
        onLoaded: {
            item.model = root.model
            item.done.connect(appId => page.wizardDone(appId))
        }
    }
    Loader {
        objectName: "builder-modify"
        anchors.fill: parent
        active: page.view === "modify"
        source: "qrc:/Harlune/Ui/Modify/ModifyPage.qml"
        onLoaded: {
            item.model = root.model
            item.appId = page.modifyId
            item.closed.connect(() => page.closeModify())
        }
    }
    Loader {
        objectName: "builder-detail"
        anchors.fill: parent
        active: page.view === "detail"
        sourceComponent: AppDetail {
            model: root.model
            appId: page.openId
            canDelete: page.openCanDelete
            back: () => page.back()
            modify: () => page.modifyApp(page.openId)
        }
    }

    // A list view: only the cards in sight are made, so a long list opens as fast as a short one.
    ListView {
        id: list
        objectName: "builder-list"
        anchors.fill: parent
        visible: page.view === "list"
        clip: true
        spacing: 14
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: page.apps
        header: ColumnLayout {
            x: 24
            width: list.width - 48
            spacing: 14
            Item {
                Layout.preferredHeight: 10
            }
            PageHead {
                Layout.fillWidth: true
                visible: root.showHead
                title: page.title
                subtitle: page.subtitle
                Btn {
                    objectName: "describe-my-own"
                    visible: page.describable
                    label: page.words.describeMyOwn
                    kind: "primary"
                    press: () => page.describe()
                }
            }
            Text {
                objectName: "apps-title"
                visible: page.apps.length > 0
                text: page.listTitle
                color: Theme.colors.ink
                font: Theme.titleFont(18)
            }
            Item {
                Layout.preferredHeight: 0
            }
        }
        delegate: AppCard {
            required property var modelData
            x: 24
            width: list.width - 48
            card: modelData
            page: root.page
            context: root
        }
        footer: ColumnLayout {
            x: 24
            width: list.width - 48
            spacing: 14
            Item {
                Layout.preferredHeight: 0
            }
            Panel {
                objectName: "limit-panel"
                Layout.fillWidth: true
                visible: page.limitText !== ""
                contentItem: RowLayout {
                    spacing: 12
                    Icon {
                        name: "storefront"
                        color: Theme.amber
                        size: 22
                    }
                    Text {
                        objectName: "limit-text"
                        Layout.fillWidth: true
                        text: page.limitText
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        wrapMode: Text.Wrap
                    }
                }
            }
            ColumnLayout {
                objectName: "template-section"
                Layout.fillWidth: true
                visible: page.showTemplates
                spacing: 8
                Text {
                    text: page.words.readyTitle
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                }
                Muted {
                    Layout.fillWidth: true
                    text: page.words.readyNote
                    size: 12.5
                }
                Flow {
                    id: grid
                    objectName: "template-grid"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spacing: 14
                    readonly property real cardWidth: page.templateCardWidth(grid.width)
                    DescribeCard {
                        visible: page.describable
                        width: grid.cardWidth
                        words: page.words
                        tap: () => page.describe()
                    }
                    Repeater {
                        model: page.templates
                        TemplateCard {
                            required property var modelData
                            width: grid.cardWidth
                            card: modelData
                            useLabel: page.words.useThis
                            use: id => page.useTemplate(id, root)
                        }
                    }
                }
            }
            Item {
                Layout.preferredHeight: 24
            }
        }
    }
}
