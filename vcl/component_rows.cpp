/*
 * Copies a row's start values into a newly made component, with one overload per component class
 * so that the row's type picks the properties to set.
 */
#include "vcl/component_rows.h"

namespace vcl {
namespace {

// A row may carry no text; building a std::string from a null pointer is undefined, so null
// becomes empty.
std::string TextOf(const ComponentDescription& row) { return row.text != nullptr ? row.text : ""; }

}  // namespace

void Initialize(TLabel& label, const ComponentDescription& row)
{
    label.Caption = TextOf(row);
    label.Enabled = row.enabled;
}

void Initialize(TButton& button, const ComponentDescription& row)
{
    button.Caption = TextOf(row);
    button.Enabled = row.enabled;
}

void Initialize(TEdit& edit, const ComponentDescription& row)
{
    edit.Text = TextOf(row);
    edit.Enabled = row.enabled;
    edit.ReadOnly = row.readOnly;
}

// The row's text is ignored here.
void Initialize(TProgressBar& bar, const ComponentDescription& row) { bar.Enabled = row.enabled; }

void Initialize(TOpenDialog& dialog, const ComponentDescription& row)
{
    // Null stands for no filter, the default in Row.
    dialog.Filter = row.filter != nullptr ? row.filter : "";
    dialog.FilterIndex = row.filterIndex;
}

}  // namespace vcl
