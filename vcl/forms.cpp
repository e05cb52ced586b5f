/*
 * Connects a form to its native window: Caption writes and Show do nothing until Load has built
 * the peer.
 */
#include "vcl/forms.h"

#include "vcl/application.h"

namespace vcl {

TForm::TForm(TComponent* Owner) : TComponent(Owner)
{
    Caption.OnWrite([this](const std::string& caption) {
        if (peer_) peer_->SetCaption(caption);
    });
}

TForm::~TForm() = default;

void TForm::Show()
{
    if (peer_) peer_->Show();
}

void TForm::Close()
{
    if (Application->MainForm() == this) Application->Terminate();
}

TComponent* TForm::FindComponent(const std::string& name) const
{
    for (const auto& component : components_)
        if (component->Name == name) return component.get();
    return nullptr;
}

void TForm::Load(const FormDescription& description, std::vector<std::unique_ptr<TComponent>> components,
                 Toolkit& toolkit)
{
    Name = description.name;
    Caption = description.caption;
    // The components must be in place before BuildForm, because the backends call FindComponent
    // for each row to attach the control's peer.
    components_ = std::move(components);
    peer_ = toolkit.BuildForm(*this, description);
}

}  // namespace vcl
