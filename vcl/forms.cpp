#include "vcl/forms.h"

#include "vcl/application.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/sysutils.h"

namespace vcl {
namespace {

std::string TextOf(const ComponentDescription& row) { return row.text != nullptr ? row.text : ""; }

}  // namespace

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

void TForm::Load(const FormDescription& description, const Publisher& publisher, Toolkit& toolkit)
{
    Name = description.name;
    Caption = description.caption;
    for (const ComponentDescription& row : description.components) {
        std::unique_ptr<TComponent> component = Create(row, publisher);
        if (!publisher.SetField(*this, row.name, *component))
            throw Exception(std::string("Error reading ") + description.className + ": no field " + row.name);
        components_.push_back(std::move(component));
    }
    peer_ = toolkit.BuildForm(*this, description);
}

std::unique_ptr<TComponent> TForm::Create(const ComponentDescription& row, const Publisher& publisher)
{
    std::unique_ptr<TComponent> created;
    switch (row.componentClass) {
    case ComponentClass::Label: {
        auto label = std::make_unique<TLabel>(this);
        label->Caption = TextOf(row);
        label->Enabled = row.enabled;
        created = std::move(label);
        break;
    }
    case ComponentClass::Button: {
        auto button = std::make_unique<TButton>(this);
        button->Caption = TextOf(row);
        button->Enabled = row.enabled;
        if (row.onClick != nullptr) {
            button->OnClick = publisher.Handler(*this, row.onClick);
            if (!button->OnClick)
                throw Exception(std::string("Error reading ") + row.name + ".OnClick: no method " + row.onClick);
        }
        created = std::move(button);
        break;
    }
    case ComponentClass::Edit: {
        auto edit = std::make_unique<TEdit>(this);
        edit->Text = TextOf(row);
        edit->Enabled = row.enabled;
        edit->ReadOnly = row.readOnly;
        created = std::move(edit);
        break;
    }
    case ComponentClass::ProgressBar: {
        auto bar = std::make_unique<TProgressBar>(this);
        bar->Enabled = row.enabled;
        created = std::move(bar);
        break;
    }
    case ComponentClass::OpenDialog: {
        auto dialog = std::make_unique<TOpenDialog>(this);
        dialog->Filter = row.filter != nullptr ? row.filter : "";
        dialog->FilterIndex = row.filterIndex;
        created = std::move(dialog);
        break;
    }
    }
    created->Name = row.name;
    return created;
}

}  // namespace vcl
