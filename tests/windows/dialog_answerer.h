// Answers the modal dialogs this thread opens, as an operator would: once a
// file dialog or message box is showing, the next answer in line reads it and
// closes it; a dialog with no answer left is cancelled, and so is one that
// stays after its answer (so a wrong dialog fails its test instead of hanging
// it). Dialogs run their own message loops, so the answers come from a hook
// and a timer on the dialog.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>

class DialogAnswerer {
public:
    using Answer = std::function<void(HWND dialog)>;

    DialogAnswerer();
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    void Then(Answer answer) { answers_.push_back(std::move(answer)); }
    int Shown() const { return shown_; }
    // Dialogs that stayed after their answer and were cancelled.
    int Refused() const { return refused_; }

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTick(HWND dialog, UINT message, UINT_PTR id, DWORD time);
    void Tick(HWND dialog);
    void Reply(HWND dialog);

    static DialogAnswerer* current_;
    HHOOK hook_;
    std::deque<Answer> answers_;
    std::map<HWND, int> ticksSinceAnswer_;
    int shown_ = 0;
    int refused_ = 0;
};
