// The top-level Qt window of one form.
#pragma once

#include <QWidget>
#include <memory>

#include "vcl/forms.h"
#include "vcl/toolkit.h"

namespace vcl::qt {

// Its close box, system menu and Alt+F4 make a close request of the form
// instead of closing the window: the program decides when it ends.
class FormWindow : public QWidget {
public:
    FormWindow(TForm& form, const FormDescription& description);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TForm& form_;
};

class FormPeerQt : public FormPeer {
public:
    FormPeerQt(TForm& form, const FormDescription& description);
    void SetCaption(const std::string& caption) override;
    void Show() override;

private:
    std::unique_ptr<FormWindow> window_;
};

}  // namespace vcl::qt
