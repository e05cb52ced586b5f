// A form's native window read as a tool outside the program reads it: the
// child windows matched to the rows of the form description, and their class,
// text, place and state. Works on windows of this process and of another.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "vcl/form_description.h"

namespace native {

// The window class the controls of a kind have, as GetClassName reports it.
std::wstring ExpectedClassOf(vcl::ComponentClass componentClass);

std::wstring ClassOf(HWND window);
// Through WM_GETTEXT, which reaches into another process.
std::wstring TextOf(HWND window);
std::string Utf8TextOf(HWND window);
// The control's rectangle in the client coordinates of its form.
vcl::Bounds BoundsOf(HWND control, HWND form);
SIZE ClientSizeOf(HWND form);

// The child windows of `form` in their z-order, which is the tab order.
std::vector<HWND> ChildrenOf(HWND form);

// Each row of `description` that has a window, by name, with the child of
// `form` that has that row's class and, for a row with a text, that text.
// Call it before the texts change.
std::map<std::string, HWND> MatchControls(HWND form, const vcl::FormDescription& description);

// What `text` measures in `font`, worked out here with the same font.
SIZE TextExtentOf(const std::wstring& text, const vcl::FontDescription& font);

// The top-level window with that caption that belongs to process `processId`
// (0: any process), visible or not.
HWND FindTopLevel(DWORD processId, const std::wstring& caption);

// The common dialogs, as an operator sees them.
namespace dialog {

// A top-level dialog box (file dialog or message box) of process `processId` that is showing, or null.
HWND FindShowing(DWORD processId);
// The entries of the file-type box and the one selected (0-based).
std::vector<std::wstring> FileTypesOf(HWND fileDialog);
int SelectedFileTypeOf(HWND fileDialog);
bool ReadOnlyBoxShown(HWND fileDialog);
// Types `name` into the file-name field and presses Open.
void TypeNameAndOpen(HWND fileDialog, const std::wstring& name);
void Cancel(HWND dialog);
// The text of a message box.
std::wstring MessageOf(HWND messageBox);
void PressOk(HWND dialog);

}  // namespace dialog
}  // namespace native
