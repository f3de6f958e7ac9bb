import QtQuick
import Brenvik.Home

// A hub section's tile: its icon and title, the subtitle the hub computed for it, and the tap action; its
// objectName is the section's id, so one tile can be found among the others.
HubStatusTile {
    id: root
    // {"id", "icon", "title"} with the title already in the view's wording.
    property var section: ({})
    property string subtitle: ""
    objectName: root.section && root.section.id ? root.section.id : ""
    iconName: root.section && root.section.icon ? root.section.icon : ""
    title: root.section && root.section.title ? root.section.title : ""
    value: root.subtitle
    busy: false
    statusLayout: false
}
