/*
 * Replaces the native window system with a journal: control writes, window calls and simulated
 * input are recorded as lines of text. Building a form gives its controls recording peers, and
 * posted messages wait in one queue that Run and ProcessMessages empty through
 * Application->HandleEvent. The script, queue, cursor and shown exceptions belong to the one
 * instance that Headless() returns, so they carry over from test to test until Reset.
 */
#include "vcl/headless/headless_toolkit.h"

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/sysutils.h"

namespace vcl {

Toolkit& NativeToolkit() { return headless::Headless(); }

namespace headless {
namespace {

std::string TextOf(bool value) { return value ? "true" : "false"; }

class HeadlessControl : public ControlPeer {
public:
    HeadlessControl(HeadlessToolkit& toolkit, std::string name) : toolkit_(toolkit), name_(std::move(name)) {}

    void SetEnabled(bool enabled) override { Record("Enabled", TextOf(enabled)); }
    void SetText(const std::string& text) override { Record(textProperty_, text); }
    void SetReadOnly(bool readOnly) override { Record("ReadOnly", TextOf(readOnly)); }
    void SetPosition(int position) override { Record("Position", std::to_string(position)); }

    // Labels and buttons call their text Caption, edits Text.
    void NameTextProperty(const char* property) { textProperty_ = property; }

private:
    void Record(const char* property, const std::string& value)
    {
        // For a control named Button1, SetEnabled(false) gives the line "Button1.Enabled=false".
        toolkit_.Record(name_ + "." + property + "=" + value);
    }

    HeadlessToolkit& toolkit_;
    std::string name_;
    const char* textProperty_ = "Caption";
};

class HeadlessForm : public FormPeer {
public:
    HeadlessForm(HeadlessToolkit& toolkit, std::string name) : toolkit_(toolkit), name_(std::move(name)) {}
    void SetCaption(const std::string& caption) override { toolkit_.Record(name_ + ".Caption=" + caption); }
    void Show() override { toolkit_.Record(name_ + ".Show"); }

private:
    HeadlessToolkit& toolkit_;
    std::string name_;
};

}  // namespace

HeadlessToolkit& Headless()
{
    static HeadlessToolkit toolkit;
    return toolkit;
}

// Leaves journal_ pointing where it did: a journal handed over by JournalHandOver keeps its
// entries, and only the toolkit's own is cleared.
void HeadlessToolkit::Reset()
{
    dialogAnswers.clear();
    onProcessMessages = nullptr;
    onBuildForm = nullptr;
    messages_.clear();
    cursor_ = crDefault;
    shownExceptions_.clear();
    ownJournal_.Clear();
}

void HeadlessToolkit::Initialize() { Record("Application.Initialize"); }

void HeadlessToolkit::SetMainFormOnTaskBar(bool onTaskBar)
{
    Record("Application.MainFormOnTaskBar=" + TextOf(onTaskBar));
}

std::unique_ptr<FormPeer> HeadlessToolkit::BuildForm(TForm& form, const FormDescription& description)
{
    // Comes before any peer is attached, so a hook that throws leaves the controls without peers
    // and no "built from" line in the journal.
    if (onBuildForm) onBuildForm(description);
    for (const ComponentDescription& row : description.components) {
        auto* control = dynamic_cast<TControl*>(form.FindComponent(row.name));
        // Null for a row that is no TControl, such as an open dialog, and for a name the form does
        // not hold.
        if (control == nullptr) continue;
        auto peer = std::make_unique<HeadlessControl>(*this, row.name);
        if (row.componentClass == ComponentClass::Edit) peer->NameTextProperty("Text");
        control->Attach(std::move(peer));
    }
    Record(std::string(description.name) + " built from " + description.className);
    return std::make_unique<HeadlessForm>(*this, description.name);
}

void HeadlessToolkit::Run(TForm& mainForm)
{
    Record("Application.Run " + mainForm.Name);
    // Termination is checked between messages: if the second of three terminates the application,
    // it still runs to its end and the third stays in the queue.
    while (!Application->Terminated() && !messages_.empty()) {
        const std::function<void()> message = std::move(messages_.front());
        // Taken off the queue before it is dispatched, so a handler that calls ProcessMessages
        // goes on with the next message instead of running itself again.
        messages_.pop_front();
        Application->HandleEvent(message);
    }
    Record("Application.Run ends");
}

void HeadlessToolkit::ProcessMessages()
{
    Record("Application.ProcessMessages");
    if (onProcessMessages) onProcessMessages();
    DispatchWaiting();
}

void HeadlessToolkit::DispatchWaiting()
{
    // Also dispatches what the handlers post meanwhile. Unlike Run, it does not stop when the
    // application is terminated.
    while (!messages_.empty()) {
        const std::function<void()> message = std::move(messages_.front());
        messages_.pop_front();
        Application->HandleEvent(message);
    }
}

void HeadlessToolkit::Terminate() { Record("Application.Terminate"); }

void HeadlessToolkit::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    Record("Screen.Cursor=" + std::to_string(cursor));
}

std::optional<std::u16string> HeadlessToolkit::ExecuteOpenDialog(const TOpenDialog& dialog)
{
    // Stays empty when the script has run out, which the caller sees as the same cancel as a
    // scripted empty answer.
    std::optional<std::u16string> answer;
    if (!dialogAnswers.empty()) {
        answer = std::move(dialogAnswers.front());
        dialogAnswers.pop_front();
    }
    Record(dialog.Name + ".Execute filter=" + dialog.Filter.Get() + " index=" + std::to_string(dialog.FilterIndex) +
           (answer ? " -> confirmed" : " -> cancelled"));
    return answer;
}

void HeadlessToolkit::ShowException(const std::string& message)
{
    shownExceptions_.push_back(message);
    Record("Application.ShowException=" + message);
}

void Click(TButton& button)
{
    // Recorded before the check, so the journal also shows a press that had no effect.
    Headless().Record("click " + button.Name + (button.Enabled ? "" : " (disabled)"));
    if (!button.Enabled) return;
    // Goes straight to HandleEvent and not through the queue, so a test needs no running loop to
    // click.
    Application->HandleEvent([&button] { button.Click(); });
}

void RequestClose(TForm& form)
{
    Headless().Record("close request " + form.Name);
    Application->HandleEvent([&form] { form.Close(); });
}

}  // namespace headless
}  // namespace vcl
