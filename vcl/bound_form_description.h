// A form description whose rows are bound at compile time to the form class
// `Form`: each row names the published field that receives its component (the
// field's type is the component's class) and, for a button, the handler its
// OnClick calls. A row that does not fit the class does not compile, where a
// designer's toolkit would find the mismatch only when it reads the resource.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "vcl/component_rows.h"
#include "vcl/forms.h"

namespace vcl {

template <class Form>
using ClickHandler = void (Form::*)(TObject* Sender);

// One row: its layout, as the backends read it, and how its component is made
// and bound.
template <class Form>
struct ComponentRow {
    ComponentDescription layout;
    std::function<std::unique_ptr<TComponent>(Form&)> create;
};

// Only a button has an OnClick; `none` leaves it unbound.
template <class Component, class Form, class Handler>
inline constexpr bool kHandlerFits = std::is_same_v<Handler, std::nullopt_t> ||
                                     (std::is_same_v<Component, TButton> && std::is_same_v<Handler, ClickHandler<Form>>);

template <class Component, class Form>
void BindOnClick(Component& /*component*/, Form& /*form*/, std::nullopt_t)
{
}

template <class Form>
void BindOnClick(TButton& button, Form& form, ClickHandler<Form> handler)
{
    Form* const instance = &form;
    button.OnClick = [instance, handler](TObject* Sender) { (instance->*handler)(Sender); };
}

// A row of the layout table: Row<TButton>(&TForm1::Button1, "Button1", ...).
// The name stays text, for the backends that show or look up controls by it.
template <class Component, class Form, class Handler,
          std::enable_if_t<kHandlerFits<Component, Form, Handler>, int> = 0>
ComponentRow<Form> Row(Component* Form::*field, const char* name, std::optional<Bounds> bounds, const char* text,
                       bool enabled, bool readOnly, std::optional<int> tabOrder, Handler onClick,
                       const char* filter = nullptr, int filterIndex = 1)
{
    ComponentRow<Form> row;
    row.layout = {kComponentClass<Component>, name, bounds, text, enabled, readOnly, tabOrder, filter,
                  filterIndex};
    row.create = [field, onClick, layout = row.layout](Form& form) -> std::unique_ptr<TComponent> {
        auto component = std::make_unique<Component>(&form);
        component->Name = layout.name;
        Initialize(*component, layout);
        BindOnClick(*component, form, onClick);
        form.*field = component.get();
        return component;
    };
    return row;
}

template <class Form>
class BoundFormDescription : public FormDescription {
public:
    // The rows, in creation order; their layouts become `components`.
    void Rows(std::vector<ComponentRow<Form>> rows)
    {
        components.clear();
        creators_.clear();
        for (ComponentRow<Form>& row : rows) {
            components.push_back(row.layout);
            creators_.push_back(std::move(row.create));
        }
    }

    // Creates the components and sets the fields, then has `toolkit` build
    // the native window.
    void Load(Form& form, Toolkit& toolkit) const
    {
        std::vector<std::unique_ptr<TComponent>> created;
        for (const auto& create : creators_) created.push_back(create(form));
        form.Load(*this, std::move(created), toolkit);
    }

private:
    std::vector<std::function<std::unique_ptr<TComponent>(Form&)>> creators_;
};

// Specialised by each form class, next to its description.
template <class Form>
const BoundFormDescription<Form>& DescriptionOf();

}  // namespace vcl
