// What a row of a form description makes: the component class that stands
// for each toolkit class, and the row's start values written into a new
// component before any native control exists.
#pragma once

#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/form_description.h"

namespace vcl {

// The component class a row of each toolkit class creates. A class with no
// overload here is one no description creates, and its row does not compile.
constexpr ComponentClass ComponentClassOf(const TLabel*) { return ComponentClass::Label; }
constexpr ComponentClass ComponentClassOf(const TButton*) { return ComponentClass::Button; }
constexpr ComponentClass ComponentClassOf(const TEdit*) { return ComponentClass::Edit; }
constexpr ComponentClass ComponentClassOf(const TProgressBar*) { return ComponentClass::ProgressBar; }
constexpr ComponentClass ComponentClassOf(const TOpenDialog*) { return ComponentClass::OpenDialog; }

template <class Component>
inline constexpr ComponentClass kComponentClass = ComponentClassOf(static_cast<const Component*>(nullptr));

void Initialize(TLabel& label, const ComponentDescription& row);
void Initialize(TButton& button, const ComponentDescription& row);
void Initialize(TEdit& edit, const ComponentDescription& row);
void Initialize(TProgressBar& bar, const ComponentDescription& row);
void Initialize(TOpenDialog& dialog, const ComponentDescription& row);

}  // namespace vcl
