#include "PaletteTitleStyle.h"

#include <QStyleOption>

namespace torvex {

int PaletteTitleStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
    if (hint == SH_GroupBox_TextLabelColor && option != nullptr) {
        const QPalette::ColorGroup group =
            option->state.testFlag(State_Enabled) ? QPalette::Active : QPalette::Disabled;
        return static_cast<int>(option->palette.color(group, QPalette::WindowText).rgba());
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace torvex
