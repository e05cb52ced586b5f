// What a backend supplies: native controls behind the toolkit's classes, the
// message loop, the cursor, the file dialog and the exception box. Each program
// links exactly one backend, which defines NativeToolkit().
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vcl/form_description.h"

namespace vcl {

class TForm;
class TOpenDialog;

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crHourGlass = -11;

// The native side of one control. Texts arrive as UTF-8; each backend converts
// them once, here, into what its controls take. A control has only some of
// these properties; the others are never written.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetText(const std::string& /*text*/) {}
    virtual void SetReadOnly(bool /*readOnly*/) {}
    virtual void SetPosition(int /*position*/) {}
};

// The native window of one form.
class FormPeer {
public:
    virtual ~FormPeer() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void Show() = 0;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    virtual void Initialize() = 0;
    virtual void SetMainFormOnTaskBar(bool onTaskBar) = 0;
    // Program end, after the last form has gone.
    virtual void Shutdown() {}

    // Builds the native window of `form` and of each control in `description`,
    // and attaches the controls' peers to the form's components of those names.
    virtual std::unique_ptr<FormPeer> BuildForm(TForm& form, const FormDescription& description) = 0;

    // Dispatches messages until Terminate has been called and the message
    // being handled at that time is done. The main form is showing by then.
    virtual void Run(TForm& mainForm) = 0;
    // Dispatches every message waiting and returns when none is left.
    virtual void ProcessMessages() = 0;
    virtual void Terminate() = 0;

    virtual void SetCursor(TCursor cursor) = 0;
    // The modal file-open dialog: the confirmed name, or none when cancelled.
    virtual std::optional<std::u16string> ExecuteOpenDialog(const TOpenDialog& dialog) = 0;
    virtual void ShowException(const std::string& message) = 0;
};

Toolkit& NativeToolkit();

}  // namespace vcl
