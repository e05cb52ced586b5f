// The Qt widgets behind the toolkit's controls.
#pragma once

#include <QFont>
#include <QWidget>
#include <memory>

#include "vcl/components.h"
#include "vcl/form_description.h"
#include "vcl/toolkit.h"

namespace vcl::qt {

// Creates the widget for `row` inside `window`, placed and filled as the row
// says, and returns the peer that forwards `component`'s writes to it. Null
// for a component without a widget (the file dialog).
std::unique_ptr<ControlPeer> BuildControl(const ComponentDescription& row, TComponent& component, QWidget& window);

}  // namespace vcl::qt
