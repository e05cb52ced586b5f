// What a form class publishes: its form description and, by name, the fields
// the loader sets and the handlers it binds. A form class supplies its own by
// specialising ClassOf, where a designer's toolkit would read its type
// information and resources.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/forms.h"

namespace vcl {

template <class Form>
class FormClass : public Publisher {
public:
    explicit FormClass(const FormDescription& resource) : resource_(resource) {}

    template <class Component>
    FormClass& Publish(const char* name, Component* Form::*field)
    {
        fields_.push_back({name, [field](Form& form, TComponent& component) {
                               auto* typed = dynamic_cast<Component*>(&component);
                               if (typed == nullptr) return false;
                               form.*field = typed;
                               return true;
                           }});
        return *this;
    }

    FormClass& Publish(const char* name, void (Form::*handler)(TObject*))
    {
        handlers_.push_back({name, handler});
        return *this;
    }

    const FormDescription& Resource() const { return resource_; }

    bool SetField(TForm& form, const std::string& name, TComponent& component) const override
    {
        for (const FieldEntry& entry : fields_)
            if (entry.name == name) return entry.assign(static_cast<Form&>(form), component);
        return false;
    }

    TNotifyEvent Handler(TForm& form, const std::string& name) const override
    {
        for (const HandlerEntry& entry : handlers_) {
            if (entry.name != name) continue;
            Form* const instance = &static_cast<Form&>(form);
            const auto handler = entry.handler;
            return [instance, handler](TObject* Sender) { (instance->*handler)(Sender); };
        }
        return {};
    }

private:
    struct FieldEntry {
        std::string name;
        std::function<bool(Form&, TComponent&)> assign;
    };
    struct HandlerEntry {
        std::string name;
        void (Form::*handler)(TObject*);
    };

    const FormDescription& resource_;
    std::vector<FieldEntry> fields_;
    std::vector<HandlerEntry> handlers_;
};

// Specialised by each form class, next to its definition.
template <class Form>
const FormClass<Form>& ClassOf();

}  // namespace vcl
