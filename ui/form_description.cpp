/*
 * Holds the main window's layout as data and hands it to the code that creates the form. The
 * description is filled once, during static initialisation, and is constant afterwards. When the
 * application creates a TForm1, it fetches the description through DescriptionOf, whose Load makes
 * one component per row, stores it in the named field and binds its click handler before the
 * native window is built.
 */
#include "ui/form_description.h"

using vcl::Bounds;
using vcl::Row;
using vcl::TButton;
using vcl::TEdit;
using vcl::TLabel;
using vcl::TOpenDialog;
using vcl::TProgressBar;

// The lambda is called on the spot, which lets the object be filled step by step and still be
// const.
const vcl::BoundFormDescription<TForm1> TFORM1 = [] {
    vcl::BoundFormDescription<TForm1> form;
    form.name = "Form1";
    form.className = "TForm1";
    form.caption = "NELD_UPDATER 1.02";
    form.clientWidth = 448;
    form.clientHeight = 161;
    form.left = 0;
    form.top = 0;
    form.borderStyle = vcl::BorderStyle::Single;
    form.borderIcons = {/*systemMenu*/ true, /*minimize*/ true, /*maximize*/ false};
    form.color = vcl::SystemColor::BtnFace;
    form.font.charset = vcl::CHARSET_DEFAULT;
    form.font.color = vcl::SystemColor::WindowText;
    // A negative height measures the characters without internal leading: 11 pixels is about 8
    // points at 96 DPI.
    form.font.height = -11;
    form.font.name = "Tahoma";
    form.font.style = {};
    form.icon = "MAINICON";
    form.textHeight = 13;

    constexpr auto none = std::nullopt;
    // Row order is creation order, while TabOrder is set separately. Button1 starts disabled
    // because no image is loaded yet. Bounds are left, top, width, height: the progress bar ends
    // at 16 + 409 = 425, inside the client width of 448. The dialog has no place in the window, so
    // its bounds are none.
    form.Rows({
        // class          field                  name            Left, Top, Width, Height  text            Enabled ReadOnly TabOrder OnClick, Filter, FilterIndex
        Row<TLabel>(      &TForm1::Label2,       "Label2",       Bounds{160, 101, 36, 13}, "Статус",       true,   false,   none,    none),
        Row<TButton>(     &TForm1::Button1,      "Button1",      Bounds{16, 96, 91, 25},   "Обновить",     false,  false,   0,       &TForm1::Button1Click),
        Row<TButton>(     &TForm1::Button2,      "Button2",      Bounds{16, 58, 91, 25},   "Открыть файл", true,   false,   1,       &TForm1::Button2Click),
        Row<TButton>(     &TForm1::Button3,      "Button3",      Bounds{16, 19, 91, 25},   "ID ",          true,   false,   2,       &TForm1::Button3Click),
        Row<TProgressBar>(&TForm1::ProgressBar1, "ProgressBar1", Bounds{16, 127, 409, 17}, nullptr,        true,   false,   3,       none),
        Row<TEdit>(       &TForm1::Edit1,        "Edit1",        Bounds{128, 21, 185, 21}, "ID CPU",       true,   true,    4,       none),
        Row<TOpenDialog>( &TForm1::OpenDialog1,  "OpenDialog1",  none,                     nullptr,        true,   false,   none,    none, "*.neld|*.neld", 1),
    });
    return form;
}();

namespace vcl {
// Returns a reference to the one shared description, so TFORM1 must be initialised before a form
// is created.
template <>
const BoundFormDescription<TForm1>& DescriptionOf<TForm1>()
{
    return TFORM1;
}
}  // namespace vcl
