// The main window's form description, the resource TFORM1.
#pragma once

#include "ui/Neld_UPD.h"
#include "vcl/bound_form_description.h"

extern const vcl::BoundFormDescription<TForm1> TFORM1;
