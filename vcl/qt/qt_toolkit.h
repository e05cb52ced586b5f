// The Qt 6 Widgets backend.
#pragma once

#include <QApplication>
#include <memory>

#include "vcl/toolkit.h"

namespace vcl::qt {

// Puts Qt Widgets behind the toolkit's interface. The application object is held through a
// pointer, so it need not exist as soon as the toolkit object does.
class QtToolkit : public Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;

    void Initialize() override;
    void SetMainFormOnTaskBar(bool onTaskBar) override;
    void Shutdown() override;
    std::unique_ptr<FormPeer> BuildForm(TForm& form, const FormDescription& description) override;
    void Run(TForm& mainForm) override;
    void ProcessMessages() override;
    void Terminate() override;
    void SetCursor(TCursor cursor) override;
    std::optional<std::u16string> ExecuteOpenDialog(const TOpenDialog& dialog) override;
    void ShowException(const std::string& message) override;

private:
    // Qt needs its application object before the first widget.
    QApplication& EnsureQt();

    std::unique_ptr<QApplication> application_;
    // Qt stacks override cursors and wants a restore for each, so whether one is in force has to
    // be remembered.
    bool cursorOverridden_ = false;
};

}  // namespace vcl::qt
