// Everything window code is written against.
#pragma once

#include "vcl/application.h"
#include "vcl/bound_form_description.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/screen.h"
#include "vcl/sysutils.h"
