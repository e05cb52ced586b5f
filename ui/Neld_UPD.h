// The main window: read the device identifier, open an update image, send it.
#pragma once

#include "protocol/default_channel.h"
#include "vcl/vcl.h"

class TForm1 : public vcl::TForm {
public:  // published: the rows of the form description set the fields and bind the handlers
    vcl::TButton* Button1 = nullptr;
    vcl::TButton* Button2 = nullptr;
    vcl::TButton* Button3 = nullptr;
    vcl::TLabel* Label2 = nullptr;
    vcl::TProgressBar* ProgressBar1 = nullptr;
    vcl::TOpenDialog* OpenDialog1 = nullptr;
    vcl::TEdit* Edit1 = nullptr;

    void Button1Click(vcl::TObject* Sender);
    void Button3Click(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);

    using vcl::TForm::TForm;
};

namespace vcl {
template <>
const BoundFormDescription<TForm1>& DescriptionOf<TForm1>();
}

extern TForm1* Form1;

// The program's one HID library, built during static initialisation.
extern NeldHidLibrary hidLibrary;
