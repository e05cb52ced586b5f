// The layout of a form description: the form's own properties and one row for
// each component, in creation order. A program keeps one per form class (the
// resource a designer would have stored) and every backend builds its native
// window from it. Which fields and handlers of the class the rows bind is
// kept beside the layout, in the bound description (bound_form_description.h).
#pragma once

#include <optional>
#include <vector>

namespace vcl {

enum class ComponentClass { Label, Button, Edit, ProgressBar, OpenDialog };

// Which title-bar boxes a form offers.
struct BorderIcons {
    bool systemMenu = true;
    bool minimize = true;
    bool maximize = true;
};

enum class BorderStyle { Sizeable, Single };

// The system colours a description can name.
enum class SystemColor { BtnFace, WindowText };

// Named apart from the Windows macro of the same meaning.
inline constexpr int CHARSET_DEFAULT = 1;

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct FontDescription {
    int charset = CHARSET_DEFAULT;
    SystemColor color = SystemColor::WindowText;
    int height = -11;  // negative: the character height in pixels, as Windows fonts are given
    const char* name = "Tahoma";
    FontStyle style;
};

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ComponentDescription {
    ComponentClass componentClass = ComponentClass::Label;
    const char* name = "";
    std::optional<Bounds> bounds;  // none for a non-visual component
    const char* text = nullptr;    // Caption or Text; null where the class has none
    bool enabled = true;
    bool readOnly = false;
    std::optional<int> tabOrder;  // none for a control that takes no focus
    // Open dialogs only: "name|pattern|name|pattern..." and the 1-based entry shown first.
    const char* filter = nullptr;
    int filterIndex = 1;
};

struct FormDescription {
    const char* name = "";  // the form object's name
    const char* className = "";
    const char* caption = "";
    int clientWidth = 0;
    int clientHeight = 0;
    int left = 0;
    int top = 0;
    BorderStyle borderStyle = BorderStyle::Sizeable;
    BorderIcons borderIcons;
    SystemColor color = SystemColor::BtnFace;
    FontDescription font;
    const char* icon = nullptr;  // the name of the icon resource that holds the form's picture
    int textHeight = 13;
    std::vector<ComponentDescription> components;
};

}  // namespace vcl
