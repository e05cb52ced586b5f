#include "dialog_answerer.h"

#include "native_form.h"

namespace {

constexpr UINT_PTR kTickId = 0x4E454C44;
constexpr UINT kTickMs = USER_TIMER_MINIMUM;
// How long a dialog may take to close after its answer: far more than any does.
constexpr int kTicksToClose = 500;

}  // namespace

DialogAnswerer* DialogAnswerer::current_ = nullptr;

DialogAnswerer::DialogAnswerer() : hook_(SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId()))
{
    current_ = this;
}

DialogAnswerer::~DialogAnswerer()
{
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
}

// A dialog is activated before it has filled itself in; it is answered on
// the first tick after it shows.
LRESULT CALLBACK DialogAnswerer::OnCbt(int code, WPARAM wParam, LPARAM lParam)
{
    if (current_ == nullptr) return CallNextHookEx(nullptr, code, wParam, lParam);
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && native::ClassOf(window) == L"#32770") SetTimer(window, kTickId, kTickMs, OnTick);
    if (code == HCBT_DESTROYWND) current_->ticksSinceAnswer_.erase(window);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK DialogAnswerer::OnTick(HWND dialog, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/)
{
    if (!IsWindowVisible(dialog) || current_ == nullptr) return;
    current_->Tick(dialog);
}

void DialogAnswerer::Tick(HWND dialog)
{
    const auto answered = ticksSinceAnswer_.find(dialog);
    if (answered == ticksSinceAnswer_.end()) {
        ticksSinceAnswer_[dialog] = 0;
        Reply(dialog);
        return;
    }
    // A dialog that has a message box of its own up is disabled: that one goes first.
    if (!IsWindowEnabled(dialog) || ++answered->second < kTicksToClose) return;
    KillTimer(dialog, kTickId);
    ++refused_;
    native::dialog::Cancel(dialog);
}

void DialogAnswerer::Reply(HWND dialog)
{
    ++shown_;
    if (answers_.empty()) {
        native::dialog::Cancel(dialog);
        return;
    }
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(dialog);
}
