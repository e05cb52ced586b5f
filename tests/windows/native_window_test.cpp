// The main window as the Win32 toolkit builds it from the form description,
// driven through real window messages: what shows, what a click, a key, a
// close request and the cursor do, and the two dialogs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <optional>
#include <tuple>

#include "dialog_answerer.h"
#include "native_window_fixture.h"
#include "vcl/win32/win32_text.h"

namespace {

using vcl::ComponentClass;
using vcl::win32::ToWide;

// Packs the four numbers into a tuple so that one EXPECT_EQ compares them together and prints them
// all when they differ.
auto Tuple(const vcl::Bounds& b) { return std::make_tuple(b.left, b.top, b.width, b.height); }

// A label or the progress bar is expected to lack WS_TABSTOP even if its row has a tab order,
// since the class is checked as well.
bool TakesFocus(const vcl::ComponentDescription& row)
{
    return row.tabOrder && (row.componentClass == ComponentClass::Button || row.componentClass == ComponentClass::Edit);
}

class NativeWindowTest : public test::NativeWindowTest {};

TEST_F(NativeWindowTest, EveryControlIsBuiltFromItsRowInTheTablesOrder)
{
    std::vector<HWND> tableOrder;
    for (const vcl::ComponentDescription& row : TFORM1.components) {
        // A row without bounds is not expected to have a child window, so it is left out of the
        // order too.
        if (!row.bounds) continue;
        SCOPED_TRACE(row.name);
        ASSERT_EQ(controls.count(row.name), 1u) << "no " << native::Utf8TextOf(form) << " child of its class and text";
        const HWND control = Control(row.name);
        tableOrder.push_back(control);

        // Where each shows, enabled or not, is the conformance table's (window_conformance.cpp).
        EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0, TakesFocus(row));
        if (row.componentClass == ComponentClass::Label) {
            // The height comes from measuring the text in the form's font, not from the control,
            // so this checks that the font on this system gives the height the description
            // records.
            EXPECT_EQ(native::TextExtentOf(ToWide(row.text), TFORM1.font).cy, TFORM1.textHeight);
        }

        LOGFONTW font{};
        // WM_GETFONT answers null for a control still on the system font. GetObjectW then fails
        // and the zeroed structure goes into the comparisons below.
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(font.lfHeight, TFORM1.font.height);
        EXPECT_EQ(font.lfCharSet, TFORM1.font.charset);
        EXPECT_EQ(std::wstring(font.lfFaceName), ToWide(TFORM1.font.name));
    }
    // The table's order is also its tab order, so z-order keeps it.
    EXPECT_EQ(native::ChildrenOf(form), tableOrder);
}

TEST_F(NativeWindowTest, TheEditIsReadOnlyAndTheBarEmptyOnARangeOf0To100)
{
    EXPECT_NE(GetWindowLongW(Control("Edit1"), GWL_STYLE) & ES_READONLY, 0);
    PBRANGE range{};
    // Both limits are written to the structure. The FALSE only selects which limit the message
    // returns, and that result is not used.
    SendMessageW(Control("ProgressBar1"), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);
    EXPECT_EQ(BarPosition(), 0);
}

TEST_F(NativeWindowTest, TheFormHasAFixedFrameAroundTheClientAreaOfTheDescription)
{
    // The client area is compared because the size of the whole window also depends on the
    // system's caption and border widths.
    const SIZE client = native::ClientSizeOf(form);
    EXPECT_EQ(client.cx, TFORM1.clientWidth);
    EXPECT_EQ(client.cy, TFORM1.clientHeight);

    const LONG style = GetWindowLongW(form, GWL_STYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so a test for non-zero would pass with
    // only one of them set. Comparing the masked value requires them all.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_NE(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);  // its own taskbar button
    EXPECT_EQ(native::TextOf(form), L"NELD_UPDATER 1.02");
    EXPECT_EQ(reinterpret_cast<HBRUSH>(GetClassLongPtrW(form, GCLP_HBRBACKGROUND)), GetSysColorBrush(COLOR_BTNFACE));

    const auto mainIcon = [](int metric) {
        const int side = GetSystemMetrics(metric);
        // With LR_SHARED a repeated load returns the same handle, which is what lets the class
        // icons be compared as handles below.
        return LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, side, side, LR_SHARED);
    };
    // Two null handles would compare equal in the next checks, so the icon must first be shown to
    // load.
    EXPECT_NE(mainIcon(SM_CXICON), nullptr);
    EXPECT_EQ(reinterpret_cast<HANDLE>(GetClassLongPtrW(form, GCLP_HICON)), mainIcon(SM_CXICON));
    EXPECT_EQ(reinterpret_cast<HANDLE>(GetClassLongPtrW(form, GCLP_HICONSM)), mainIcon(SM_CXSMICON));
}

TEST_F(NativeWindowTest, PropertyWritesShowInTheNativeControls)
{
    // Button1 starts disabled and Button2 enabled, so each write has to change the native state
    // for its check to pass.
    Form1->Button1->Enabled = true;
    EXPECT_TRUE(Enabled("Button1"));
    Form1->Button2->Enabled = false;
    EXPECT_FALSE(Enabled("Button2"));

    // Taken before the caption changes: the label must keep its left and top while its width and
    // height become the extent of the new text.
    const vcl::Bounds before = native::BoundsOf(Control("Label2"), form);
    Form1->Label2->Caption = "Обновление";
    EXPECT_EQ(Text("Label2"), "Обновление");
    const SIZE text = native::TextExtentOf(L"Обновление", TFORM1.font);
    EXPECT_EQ(Tuple(native::BoundsOf(Control("Label2"), form)), Tuple({before.left, before.top, text.cx, text.cy}));

    // The edit is still read-only here. That style stops typing by the user, not a write from the
    // program.
    Form1->Edit1->Text = "0102030405060708090A0B0C";
    EXPECT_EQ(Text("Edit1"), "0102030405060708090A0B0C");
    Form1->Edit1->ReadOnly = false;
    EXPECT_EQ(GetWindowLongW(Control("Edit1"), GWL_STYLE) & ES_READONLY, 0);

    Form1->ProgressBar1->Position = 42;
    EXPECT_EQ(BarPosition(), 42);
}

TEST_F(NativeWindowTest, AClickRunsTheHandlerOfAnEnabledButtonAndADisabledOneTakesNoInput)
{
    // A read advances sequenceCounter even when it fails: one click leaves it at 2 here, and the
    // two clicks in ProcessMessagesDispatchesEverythingWaitingAndReturns leave it at 3.
    Click("Button3");  // no NELD in this world: the read fails
    EXPECT_EQ(Text("Edit1"), "");
    EXPECT_EQ(Count(sim::Call::MessageBeep), 1u);
    EXPECT_EQ(sequenceCounter, 2);

    // Button1 is disabled until an image is open. The status, the beep count and the counter must
    // all keep the values they had before this click.
    Click("Button1");
    SetFocus(Control("Button1"));
    EXPECT_NE(GetFocus(), Control("Button1"));
    EXPECT_EQ(Text("Label2"), "Статус");
    EXPECT_EQ(Count(sim::Call::MessageBeep), 1u);
    EXPECT_EQ(sequenceCounter, 2);
}

TEST_F(NativeWindowTest, TabMovesThroughTheButtonsAndTheEditInTabOrder)
{
    // A disabled button is no stop for Tab, so Button1 has to be enabled for the round to begin
    // and end on it.
    Form1->Button1->Enabled = true;
    Form1->Show();
    SetFocus(Control("Button1"));
    ASSERT_EQ(GetFocus(), Control("Button1"));
    for (const char* next : {"Button2", "Button3", "Edit1", "Button1"}) {
        // Posted so that the key passes through the message loop in ProcessMessages. SendMessageW
        // would hand it straight to the control's window procedure.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        vcl::Application->ProcessMessages();
        EXPECT_EQ(GetFocus(), Control(next)) << next;
    }
}

TEST_F(NativeWindowTest, DisablingTheFocusedButtonPassesTheFocusOnInTabOrder)
{
    Form1->Button1->Enabled = true;
    Form1->Show();
    SetFocus(Control("Button1"));
    // As an update started from the keyboard does: all three go off in turn.
    Form1->Button1->Enabled = false;
    EXPECT_EQ(GetFocus(), Control("Button2"));
    Form1->Button2->Enabled = false;
    Form1->Button3->Enabled = false;
    // Button3 was next after Button2, and once it is off as well the edit is the only tab stop
    // left.
    EXPECT_EQ(GetFocus(), Control("Edit1"));
}

TEST_F(NativeWindowTest, ProcessMessagesDispatchesEverythingWaitingAndReturns)
{
    // Two clicks tell a pump that empties the queue from one that handles a single message. That
    // the call returns at all shows it does not wait for more.
    PostMessageW(Control("Button3"), BM_CLICK, 0, 0);
    PostMessageW(Control("Button3"), BM_CLICK, 0, 0);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(Count(sim::Call::MessageBeep), 2u);
    EXPECT_EQ(sequenceCounter, 3);
}

TEST_F(NativeWindowTest, TheHourglassShowsOverTheClientAreaWhileTheScreenCursorSaysSo)
{
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);

    vcl::Screen->Cursor = vcl::crHourGlass;
    EXPECT_EQ(GetCursor(), wait);  // at once, before the mouse moves

    // The caption row shows that the hourglass is limited to the client area. The last two rows
    // show the usual cursors coming back with crDefault: the arrow over the form and the beam over
    // the edit.
    const struct {
        vcl::TCursor screen;
        const char* over;  // null: the form itself
        WORD hit;
        HCURSOR shown;
    } cases[] = {
        {vcl::crHourGlass, nullptr, HTCLIENT, wait},
        {vcl::crHourGlass, "Button1", HTCLIENT, wait},  // disabled
        {vcl::crHourGlass, "Edit1", HTCLIENT, wait},
        {vcl::crHourGlass, nullptr, HTCAPTION, arrow},
        {vcl::crDefault, nullptr, HTCLIENT, arrow},
        {vcl::crDefault, "Edit1", HTCLIENT, beam},
    };
    for (const auto& c : cases) {
        vcl::Screen->Cursor = c.screen;
        const HWND target = c.over != nullptr ? Control(c.over) : form;
        // Cleared after Screen->Cursor is set, because that assignment alone can change the cursor
        // at once. What GetCursor returns below then comes from WM_SETCURSOR.
        SetCursor(nullptr);
        SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(c.hit, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), c.shown) << c.screen << " over " << (c.over != nullptr ? c.over : "the form")
                                        << " hit " << c.hit;
    }
}

TEST_F(NativeWindowTest, AnUpdateRunsWithTheButtonsOffAndACloseRequestTakesEffectAfterIt)
{
    auto device = AddDevice();
    // Placing the image and enabling Button1 gives the state a successful open would leave,
    // without going through the file dialog.
    const std::vector<std::uint8_t> image = sample::MakeImage(70);
    test::PlaceImage(image);
    Form1->Button1->Enabled = true;

    // Somewhere in the run, as a pump dispatches: what shows, and the
    // operator clicking the other buttons and closing the window.
    constexpr unsigned kMidRun = 20;
    struct {
        bool seen = false;
        bool buttonsOff = false;
        std::string status;
        HCURSOR cursor = nullptr;
    } during;
    world.beforeEnumeration = [&](unsigned enumeration) {
        // Acting at one enumeration only means the clicks and the close request are posted once. A
        // run that never got that far is caught by the assertion on during.seen.
        if (enumeration != kMidRun) return;
        during.seen = true;
        during.buttonsOff = !Enabled("Button1") && !Enabled("Button2") && !Enabled("Button3");
        during.status = Text("Label2");
        SendMessageW(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(form), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        during.cursor = GetCursor();
        // Posted, so these wait for the update's next pump as real input would. The buttons are
        // off by then, so neither click may have an effect: no dialog is shown and Edit1 keeps its
        // text.
        PostMessageW(Control("Button2"), BM_CLICK, 0, 0);
        PostMessageW(Control("Button3"), BM_CLICK, 0, 0);
        PostMessageW(form, WM_CLOSE, 0, 0);
    };
    const DialogAnswerer dialogs;  // cancels a file dialog the disabled button would open

    // The click is queued before the loop starts, so the whole update runs inside Run, which
    // returns only because the close request is honoured afterwards.
    PostMessageW(Control("Button1"), BM_CLICK, 0, 0);
    vcl::Application->Run();

    ASSERT_TRUE(during.seen);
    EXPECT_TRUE(during.buttonsOff);
    EXPECT_EQ(during.status, "Обновление");
    EXPECT_EQ(during.cursor, LoadCursorA(nullptr, IDC_WAIT));

    // The image must arrive complete although the close request came in the middle of the run.
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(image));
    EXPECT_EQ(Text("Label2"), "Успешно");
    EXPECT_EQ(BarPosition(), 100);
    EXPECT_FALSE(Enabled("Button1"));
    EXPECT_TRUE(Enabled("Button2"));
    EXPECT_TRUE(Enabled("Button3"));
    EXPECT_EQ(vcl::Screen->Cursor, vcl::crDefault);
    EXPECT_EQ(Count(sim::Call::Beep), 1u);
    EXPECT_EQ(dialogs.Shown(), 0);
    EXPECT_EQ(Text("Edit1"), "ID CPU");  // the read ID was never run
    EXPECT_TRUE(vcl::Application->Terminated());
}

TEST_F(NativeWindowTest, AClosedWindowEndsTheLoopBeforeAnyFurtherMessage)
{
    // The close request is first in the queue, so the click behind it must stay unhandled: no
    // beep, and Edit1 as it was at the start.
    PostMessageW(form, WM_CLOSE, 0, 0);
    PostMessageW(Control("Button3"), BM_CLICK, 0, 0);
    vcl::Application->Run();
    EXPECT_TRUE(vcl::Application->Terminated());
    EXPECT_EQ(Count(sim::Call::MessageBeep), 0u);
    EXPECT_EQ(Text("Edit1"), "ID CPU");
}

TEST_F(NativeWindowTest, TheOpenDialogOffersNeldFilesAndTakesAnyTypedName)
{
    // The dialog makes the chosen file's folder current, as Windows' dialog
    // does unless told otherwise; the test's folder must be free to go.
    const std::filesystem::path startFolder = std::filesystem::current_path();
    const auto restoreFolder = [&startFolder] { std::filesystem::current_path(startFolder); };
    const std::wstring image = files.Write("прошивка.neld", sample::MakeImage(3)).wstring();
    const std::wstring missingFile = (files.Path() / L"нет такого.neld").wstring();
    const std::wstring missingFolder = (files.Path() / L"нет" / L"x.neld").wstring();
    // The image comes last because opening it enables Button1. The earlier cases must find the
    // button disabled and leave it so.
    const struct {
        const char* what;
        std::optional<std::wstring> typed;  // none: cancelled
        bool updateEnabled;
    } cases[] = {
        {"cancelled", std::nullopt, false},
        {"a missing file", missingFile, false},
        {"a file in a missing folder", missingFolder, false},
        {"an image", image, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogAnswerer dialogs;
        std::vector<std::wstring> fileTypes;
        // The starting values are ones the checks below reject, so an answer that never ran cannot
        // pass for a correct dialog.
        int selectedType = -1;
        bool readOnlyBox = true;
        // Set up before the click, because the button's handler stays inside the modal dialog
        // until something answers it.
        dialogs.Then([&](HWND dialog) {
            fileTypes = native::dialog::FileTypesOf(dialog);
            selectedType = native::dialog::SelectedFileTypeOf(dialog);
            readOnlyBox = native::dialog::ReadOnlyBoxShown(dialog);
            if (c.typed) {
                native::dialog::TypeNameAndOpen(dialog, *c.typed);
            } else {
                native::dialog::Cancel(dialog);
            }
        });

        Click("Button2");

        EXPECT_EQ(dialogs.Shown(), 1);
        EXPECT_EQ(dialogs.Refused(), 0);
        EXPECT_EQ(fileTypes, std::vector<std::wstring>{L"*.neld"});
        EXPECT_EQ(selectedType, 0);
        EXPECT_FALSE(readOnlyBox);
        if (c.typed) {
            // The typed name is kept even when no such file exists.
            EXPECT_EQ(Form1->OpenDialog1->FileName.Get(), vcl::win32::ToU16(*c.typed));
        }
        EXPECT_EQ(Enabled("Button1"), c.updateEnabled);
        restoreFolder();
    }
    // MakeImage(3) gives 32 + 3 * 35 = 137 bytes, and only the last case loads it.
    EXPECT_EQ(imageLength, 32u + 3 * 35);
}

TEST_F(NativeWindowTest, AnExceptionIsShownInAMessageBoxTitledWithTheProgramsName)
{
    for (const char* message : {"Нет ресурса TFORM1", ""}) {
        DialogAnswerer dialogs;
        std::wstring title;
        std::wstring text;
        dialogs.Then([&](HWND box) {
            title = native::TextOf(box);
            text = native::dialog::MessageOf(box);
            native::dialog::PressOk(box);
        });

        // HandleEvent must deal with the exception itself. If it escaped, the test would fail here
        // and never reach the checks.
        vcl::Application->HandleEvent([message] { throw vcl::Exception(message); });

        EXPECT_EQ(dialogs.Shown(), 1) << message;
        // The title follows the running executable, here the test program, and not the form's
        // caption.
        EXPECT_EQ(title, L"neld_win32_tests") << message;
        EXPECT_EQ(text, ToWide(message)) << message;
    }
}

}  // namespace
