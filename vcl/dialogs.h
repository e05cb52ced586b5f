// The file-open dialog: a non-visual component that shows the native dialog
// only while Execute runs.
#pragma once

#include <string>

#include "vcl/components.h"
#include "vcl/property.h"

namespace vcl {

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* Owner) : TComponent(Owner) {}

    // "name|pattern|name|pattern...", and the 1-based entry selected first.
    Property<std::string> Filter;
    Property<int> FilterIndex{1};
    // The confirmed path, UTF-16 as the native dialogs give it.
    Property<std::u16string> FileName;

    // True when the operator confirmed a name, which FileName then holds.
    // The named file need not exist.
    bool Execute();
};

}  // namespace vcl
