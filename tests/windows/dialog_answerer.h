// Answers the modal dialogs this thread opens, as an operator would: once a
// file dialog or message box is showing, the next answer in line reads it and
// closes it; a dialog with no answer left is cancelled. Dialogs run their own
// message loops, so the answers come from a hook and a timer on the dialog.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <set>

class DialogAnswerer {
public:
    using Answer = std::function<void(HWND dialog)>;

    DialogAnswerer();
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    void Then(Answer answer) { answers_.push_back(std::move(answer)); }
    int Shown() const { return shown_; }

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTick(HWND dialog, UINT message, UINT_PTR id, DWORD time);
    void Reply(HWND dialog);

    static DialogAnswerer* current_;
    HHOOK hook_;
    std::deque<Answer> answers_;
    std::set<HWND> answered_;
    int shown_ = 0;
};
