// The window program in a test: a fresh simulated world and HID library, the
// headless toolkit with an empty script writing into the world's journal, and
// no forms yet (ShellTest) or the main window created as the entry function
// would (WindowTest).
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "ui/Neld_UPD.h"
#include "update_fixture.h"
#include "vcl/headless/headless_toolkit.h"

namespace test {

class ShellTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ResetImageState();
        toolkit.Reset();
        vcl::Screen->Cursor = vcl::crDefault;
        Library();
    }
    void TearDown() override
    {
        vcl::Application->DestroyForms();
        Form1 = nullptr;
        toolkit.Reset();
        windowProcess.reset();
        WorldTest::TearDown();
    }

    // The window's own channel is the default one, over the test's library.
    void Bound(NeldHidLibrary& library) override { windowProcess.emplace(&library); }

    // The window's writes and the sounds, in order: "ui Label2.Caption=Статус", "Beep 1500 200".
    std::vector<std::string> UiAndSounds() const
    {
        std::vector<std::string> lines;
        for (const sim::Entry& e : world.journal.Entries()) {
            if (e.call != sim::Call::Ui && e.call != sim::Call::Beep && e.call != sim::Call::MessageBeep) continue;
            lines.push_back(std::string(sim::Name(e.call)) + " " + e.detail);
        }
        return lines;
    }

    // The lines of UiAndSounds from the first one equal to `first` on.
    std::vector<std::string> UiAndSoundsFrom(const std::string& first) const
    {
        const std::vector<std::string> all = UiAndSounds();
        auto it = std::find(all.begin(), all.end(), first);
        return {it, all.end()};
    }

    std::u16string WriteImage(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        return files.Write(name, bytes).u16string();
    }

    vcl::headless::HeadlessToolkit& toolkit = vcl::headless::Headless();
    vcl::headless::JournalHandOver journalHandOver{toolkit, world.journal};
    TempDir files{"neld_window_test"};
    std::optional<WindowProcessScope> windowProcess;
};

class WindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        vcl::Application->CreateForm(&Form1);
        world.journal.Clear();
    }

    // The operator opens `file` in the dialog.
    void Open(const std::u16string& file)
    {
        toolkit.dialogAnswers.push_back(file);
        vcl::headless::Click(*Form1->Button2);
    }
};

}  // namespace test
