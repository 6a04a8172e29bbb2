import QtQuick
import Kestrova.Shared

// A heading; screen readers list it among the page's headings.
Text {
    color: AppTheme.cardTitle.color
    font.pixelSize: AppTheme.cardTitle.size
    font.weight: AppTheme.cardTitle.weight
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
