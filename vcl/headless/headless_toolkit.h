// The toolkit for tests: no window at all. Controls are records whose every
// write goes into the journal the test hands over, the one its simulated
// platform writes too (so the order of texts, sounds and device traffic can be
// asserted); the message loop is a queue of posted messages, and the file
// dialog answers as the test has scripted it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/world/journal.h"
#include "vcl/controls.h"
#include "vcl/forms.h"
#include "vcl/toolkit.h"

namespace vcl::headless {

class HeadlessToolkit : public Toolkit {
public:
    // The script. Each Execute of a file dialog takes the first answer: a
    // name confirms it, none cancels; with no answer left the dialog is cancelled.
    std::deque<std::optional<std::u16string>> dialogAnswers;
    // Runs at the start of every ProcessMessages, before the waiting messages.
    std::function<void()> onProcessMessages;
    // Runs before a form's native window is built; a test makes it throw.
    std::function<void(const FormDescription&)> onBuildForm;

    // A message for the loop: dispatched by Run or by ProcessMessages, in order.
    void Post(std::function<void()> message) { messages_.push_back(std::move(message)); }

    TCursor Cursor() const { return cursor_; }
    const std::vector<std::string>& ShownExceptions() const { return shownExceptions_; }

    // Forgets the script, the waiting messages and what was shown.
    void Reset();

    // Into the journal handed over (JournalHandOver), or the toolkit's own.
    void Record(const std::string& detail) { journal_->Record(sim::Call::Ui, detail); }

    void Initialize() override;
    void SetMainFormOnTaskBar(bool onTaskBar) override;
    std::unique_ptr<FormPeer> BuildForm(TForm& form, const FormDescription& description) override;
    // Dispatches the posted messages until the application is terminated; a
    // script that runs out of messages has closed the window.
    void Run(TForm& mainForm) override;
    void ProcessMessages() override;
    void Terminate() override;
    void SetCursor(TCursor cursor) override;
    std::optional<std::u16string> ExecuteOpenDialog(const TOpenDialog& dialog) override;
    void ShowException(const std::string& message) override;

private:
    friend class JournalHandOver;

    void DispatchWaiting();

    std::deque<std::function<void()>> messages_;
    TCursor cursor_ = crDefault;
    std::vector<std::string> shownExceptions_;
    sim::Journal ownJournal_;
    sim::Journal* journal_ = &ownJournal_;
};

// Hands a journal to the toolkit for as long as this lives, so a test reads
// the window's writes among the simulated platform's calls, in one order.
class JournalHandOver {
public:
    JournalHandOver(HeadlessToolkit& toolkit, sim::Journal& journal)
        : toolkit_(toolkit), previous_(toolkit.journal_)
    {
        toolkit.journal_ = &journal;
    }
    ~JournalHandOver() { toolkit_.journal_ = previous_; }
    JournalHandOver(const JournalHandOver&) = delete;
    JournalHandOver& operator=(const JournalHandOver&) = delete;

private:
    HeadlessToolkit& toolkit_;
    sim::Journal* previous_;
};

// The backend of programs and tests that link the headless toolkit.
HeadlessToolkit& Headless();

// The operator's input, delivered as a native control would: a click on a
// disabled button calls nothing.
void Click(TButton& button);
// The close box of the form's window.
void RequestClose(TForm& form);

}  // namespace vcl::headless
