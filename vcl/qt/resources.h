// The program's resources as the Qt backend finds them: on Linux they are
// linked in as code rather than stored in the executable.
#pragma once

#include <QFont>
#include <QIcon>

#include "vcl/form_description.h"

namespace vcl::qt {

// The icon resource of that name, or an empty icon.
QIcon IconResource(const char* name);

// The form's font. A font the system lacks is looked for among the copies
// that Wine ships (its Tahoma has the same metrics); otherwise Qt substitutes.
QFont FontOf(const FontDescription& font);

}  // namespace vcl::qt
