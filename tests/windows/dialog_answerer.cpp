#include "dialog_answerer.h"

#include "native_form.h"

namespace {

constexpr UINT_PTR kTickId = 0x4E454C44;
constexpr UINT kTickMs = USER_TIMER_MINIMUM;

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
    if (code == HCBT_ACTIVATE && current_ != nullptr) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (native::ClassOf(window) == L"#32770" && current_->answered_.count(window) == 0)
            SetTimer(window, kTickId, kTickMs, OnTick);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK DialogAnswerer::OnTick(HWND dialog, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/)
{
    if (!IsWindowVisible(dialog) || current_ == nullptr) return;
    KillTimer(dialog, kTickId);
    current_->Reply(dialog);
}

void DialogAnswerer::Reply(HWND dialog)
{
    answered_.insert(dialog);
    ++shown_;
    if (answers_.empty()) {
        native::dialog::Cancel(dialog);
        return;
    }
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(dialog);
}
