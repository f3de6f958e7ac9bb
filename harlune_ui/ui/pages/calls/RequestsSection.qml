import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls

// Messages, bookings and orders that callers left: nothing at all while there are none.
Item {
    id: root
    property var model: null
    objectName: "requests-section"
    visible: requests.shown
    implicitHeight: requests.shown ? section.implicitHeight : 0

    RequestsModel {
        id: requests
        model: root.model
    }
    Section {
        id: section
        width: root.width
        title: requests.heading
        Repeater {
            // Rows made before the section has its width would start stacked and stay misplaced.
            model: section.width > 0 ? requests.tiles : []
            delegate: Tile {
                id: request
                required property var modelData
                objectName: "request-" + request.modelData.id
                // Known before the section lays it out, so the row does not start stacked.
                width: section.width
                title: request.modelData.title
                subtitle: request.modelData.subtitle
                noDivider: request.modelData.noDivider
                tap: () => requests.openSummary(request, request.modelData.summary)
                Accessible.role: Accessible.Button
                Accessible.name: request.modelData.title
                leading: Component {
                    LogoBox {
                        icon: request.modelData.icon
                        highlighted: false
                    }
                }
                trailing: Component {
                    Item {
                        implicitWidth: request.modelData.isNew ? done.implicitWidth : pill.implicitWidth
                        implicitHeight: request.modelData.isNew ? done.implicitHeight : pill.implicitHeight
                        Btn {
                            id: done
                            objectName: "mark-done-" + request.modelData.id
                            visible: request.modelData.isNew
                            small: true
                            label: "Mark done"
                            press: () => requests.markDone(request.modelData.id)
                        }
                        Pill {
                            id: pill
                            visible: !request.modelData.isNew
                            label: "Done"
                            tone: "green"
                        }
                    }
                }
            }
        }
    }
}
