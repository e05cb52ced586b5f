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

    // Takes the name and caption of `description` and the components made
    // from its rows, then has `toolkit` build the native window. Called by the
    // form class's bound description, which has set the fields.
    void Load(const FormDescription& description, std::vector<std::unique_ptr<TComponent>> components,
              Toolkit& toolkit);

private:
    // Declared first so the native window goes after the controls that point into it.
    std::unique_ptr<FormPeer> peer_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace vcl
