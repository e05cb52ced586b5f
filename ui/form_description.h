// The main window's form description, the resource TFORM1.
#pragma once

#include "vcl/form_description.h"

extern const vcl::FormDescription TFORM1;
