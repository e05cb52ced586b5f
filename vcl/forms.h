// A form: the window that a form description creates, with the components it
// owns and the native window the backend built for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/components.h"
#include "vcl/form_description.h"
#include "vcl/property.h"
#include "vcl/toolkit.h"

namespace vcl {

class TForm;

// What a form class publishes, as the loader sees it: component fields that it
// sets by name, and event handlers that it finds by name.
class Publisher {
public:
    virtual ~Publisher() = default;
    // False when the class has no field of that name and component class.
    virtual bool SetField(TForm& form, const std::string& name, TComponent& component) const = 0;
    // Empty when the class publishes no handler of that name.
    virtual TNotifyEvent Handler(TForm& form, const std::string& name) const = 0;
};

class TForm : public TComponent {
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    Property<std::string> Caption;

    void Show();

    // A close request, as the close box makes it: closing the main form ends
    // the application once the message being handled is done.
    void Close();

    TComponent* FindComponent(const std::string& name) const;

    // Creates the components of `description`, sets the published fields,
    // binds the handlers, then has `toolkit` build the native window.
    void Load(const FormDescription& description, const Publisher& publisher, Toolkit& toolkit);

private:
    std::unique_ptr<TComponent> Create(const ComponentDescription& description, const Publisher& publisher);

    // Declared first so the native window goes after the controls that point into it.
    std::unique_ptr<FormPeer> peer_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace vcl
