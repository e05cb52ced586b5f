#include "ui/form_description.h"

using vcl::Bounds;
using vcl::ComponentClass;

const vcl::FormDescription TFORM1 = [] {
    vcl::FormDescription form;
    form.name = "Form1";
    form.className = "TForm1";
    form.caption = "NELD_UPDATER 1.02";
    form.clientWidth = 448;
    form.clientHeight = 161;
    form.left = 0;
    form.top = 0;
    form.borderStyle = vcl::BorderStyle::Single;
    form.borderIcons = {/*systemMenu*/ true, /*minimize*/ true, /*maximize*/ false};
    form.anchors = {false, false, false, false};
    form.color = vcl::SystemColor::BtnFace;
    form.font.charset = vcl::CHARSET_DEFAULT;
    form.font.color = vcl::SystemColor::WindowText;
    form.font.height = -11;
    form.font.name = "Tahoma";
    form.font.style = {};
    form.icon = "MAINICON";
    form.oldCreateOrder = false;
    form.pixelsPerInch = 96;
    form.textHeight = 13;

    constexpr auto none = std::nullopt;
    // class, name, Left/Top/Width/Height, text, Enabled, ReadOnly, TabOrder, OnClick, Filter, FilterIndex
    form.components = {
        {ComponentClass::Label, "Label2", Bounds{160, 101, 36, 13}, "Статус", true, false, none, nullptr, nullptr, 1},
        {ComponentClass::Button, "Button1", Bounds{16, 96, 91, 25}, "Обновить", false, false, 0, "Button1Click", nullptr, 1},
        {ComponentClass::Button, "Button2", Bounds{16, 58, 91, 25}, "Открыть файл", true, false, 1, "Button2Click", nullptr, 1},
        {ComponentClass::Button, "Button3", Bounds{16, 19, 91, 25}, "ID ", true, false, 2, "Button3Click", nullptr, 1},
        {ComponentClass::ProgressBar, "ProgressBar1", Bounds{16, 127, 409, 17}, nullptr, true, false, 3, nullptr, nullptr, 1},
        {ComponentClass::Edit, "Edit1", Bounds{128, 21, 185, 21}, "ID CPU", true, true, 4, nullptr, nullptr, 1},
        {ComponentClass::OpenDialog, "OpenDialog1", none, nullptr, true, false, none, nullptr, "*.neld|*.neld", 1},
    };
    return form;
}();
