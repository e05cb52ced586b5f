#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>

#include "temp_dir.h"
#include "ui/Neld_UPD.h"
#include "ui/form_description.h"
#include "update_fixture.h"

namespace {

using vcl::ComponentClass;

const char* QtClassOf(ComponentClass componentClass)
{
    switch (componentClass) {
    case ComponentClass::Label: return "QLabel";
    case ComponentClass::Button: return "QPushButton";
    case ComponentClass::Edit: return "QLineEdit";
    case ComponentClass::ProgressBar: return "QProgressBar";
    // The open dialog has no widget inside the window; the layout test skips rows without bounds
    // before asking for a class.
    case ComponentClass::OpenDialog: return "";
    }
    return "";
}

// Runs `act` on the modal dialog once it is up.
void WhenDialogShows(std::function<void(QFileDialog&)> act)
{
    // Must be called before the click that opens the dialog, because that click returns only once
    // the dialog is closed. If the timer fires while no file dialog is active, it queues itself
    // again, so it keeps trying until one appears.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return WhenDialogShows(act);
        act(*dialog);
    });
}

// Runs `act` at the first message pump from now (inside an update, its first step).
void AtNextPump(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }

class QtWindowTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The image buffer is process-wide, so an image left by an earlier test is cleared before
        // the form exists.
        test::ResetImageState();
        Library();
        vcl::Application->Initialize();
        vcl::Application->CreateForm(&Form1);
        Form1->Show();
        // The native window is reached through Qt's list of top-level widgets, by the object name
        // Form1, and not through the form object.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "Form1") window = top;
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        vcl::Application->DestroyForms();
        // Form1 is a global that outlives the fixture, so it is cleared once the forms are
        // destroyed and before the base class takes its world down.
        Form1 = nullptr;
        WorldTest::TearDown();
    }

    template <class Widget>
    Widget& Control(const char* name)
    {
        auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    void ClickOn(const char* name) { QTest::mouseClick(&Control<QPushButton>(name), Qt::LeftButton); }

    void OpenInDialog(const std::optional<QString>& file)
    {
        WhenDialogShows([file](QFileDialog& dialog) {
            // No file name means the operator cancels the dialog.
            if (!file) return dialog.reject();
            dialog.selectFile(*file);
            // accept() is protected in QFileDialog but public in its base class QDialog, so the
            // call goes through a base reference.
            static_cast<QDialog&>(dialog).accept();  // QFileDialog hides it
        });
        ClickOn("Button2");
    }

    QString WriteSample(const std::vector<std::uint8_t>& image) const
    {
        // Going through UTF-16 keeps characters in the path that the local 8-bit encoding might
        // not hold. Each call writes the same file name.
        return QString::fromStdU16String(files.Write("sample.neld", image).u16string());
    }

    QWidget* window = nullptr;
    test::TempDir files{"neld_qt_test"};
};

// Beside the conformance table (window_conformance.cpp): what only Qt has.
TEST_F(QtWindowTest, TheWindowAndItsWidgetsAreQtsOwnAsTheFormDescriptionSays)
{
    EXPECT_EQ(window->windowTitle(), "NELD_UPDATER 1.02");
    EXPECT_EQ(window->minimumSize(), QSize(448, 161));
    EXPECT_EQ(window->maximumSize(), QSize(448, 161));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_FALSE(window->windowIcon().isNull());

    for (const vcl::ComponentDescription& row : TFORM1.components) {
        if (!row.bounds) continue;
        SCOPED_TRACE(row.name);
        QWidget& widget = Control<QWidget>(row.name);
        EXPECT_TRUE(widget.inherits(QtClassOf(row.componentClass)));
        if (auto* bar = qobject_cast<QProgressBar*>(&widget)) {
            EXPECT_EQ(bar->minimum(), 0);
            EXPECT_EQ(bar->maximum(), 100);
            EXPECT_EQ(bar->value(), 0);
            EXPECT_FALSE(bar->isTextVisible());
        }
    }

    // Tab order runs from the bottom button upwards, then to the identifier field.
    std::vector<QString> tabs;
    QWidget* w = &Control<QWidget>("Button1");
    for (int i = 0; i < 4; ++i, w = w->nextInFocusChain()) tabs.push_back(w->objectName());
    EXPECT_EQ(tabs, (std::vector<QString>{"Button1", "Button2", "Button3", "ProgressBar1"}));
}

TEST_F(QtWindowTest, ReadIdShowsTheDevicesIdentifier)
{
    AddDevice({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C});
    ClickOn("Button3");
    EXPECT_EQ(Control<QLineEdit>("Edit1").text(), "0102030405060708090A0B0C");
}

TEST_F(QtWindowTest, DisabledUpdateButtonIgnoresClicks)
{
    AddDevice();
    test::PlaceImage(sample::MakeImage(1));
    ClickOn("Button1");
    Control<QPushButton>("Button1").setFocus();
    QTest::keyClick(&Control<QPushButton>("Button1"), Qt::Key_Space);
    EXPECT_EQ(Control<QLabel>("Label2").text(), "Статус");
    EXPECT_EQ(Count(sim::Call::SetFeature), 0u);
}

TEST_F(QtWindowTest, OpenAndUpdateTheSampleImage)
{
    auto device = AddDevice();
    const std::vector<std::uint8_t> image = sample::MakeImage(sample::kSampleRecords);

    std::optional<QStringList> offered;
    // The first opening is cancelled; it only records the filters on offer and shows that
    // cancelling leaves the update button disabled.
    WhenDialogShows([&offered](QFileDialog& dialog) {
        offered = dialog.nameFilters();
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        dialog.reject();
    });
    ClickOn("Button2");
    EXPECT_EQ(offered, QStringList{"*.neld (*.neld)"});
    EXPECT_FALSE(Control<QPushButton>("Button1").isEnabled());

    // The dialog takes a name of no file; the load then fails, told by the plain beep.
    OpenInDialog(QString::fromStdU16String((files.Path() / "missing.neld").u16string()));
    EXPECT_FALSE(Control<QPushButton>("Button1").isEnabled());

    OpenInDialog(WriteSample(image));
    ASSERT_TRUE(Control<QPushButton>("Button1").isEnabled());

    // The checks inside the callback would be skipped unnoticed if the update never pumped
    // messages, so this flag records that they ran.
    bool checkedDuringUpdate = false;
    AtNextPump([&] {
        checkedDuringUpdate = true;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        for (const char* name : {"Button1", "Button2", "Button3"}) EXPECT_FALSE(Control<QPushButton>(name).isEnabled());
        EXPECT_EQ(Control<QLabel>("Label2").text(), "Обновление");
    });
    ClickOn("Button1");

    EXPECT_TRUE(checkedDuringUpdate);
    EXPECT_EQ(Control<QLabel>("Label2").text(), "Успешно");
    EXPECT_EQ(Control<QProgressBar>("ProgressBar1").value(), 100);
    // After a successful update its button stays disabled, while opening a file and reading the
    // identifier are possible again.
    EXPECT_FALSE(Control<QPushButton>("Button1").isEnabled());
    EXPECT_TRUE(Control<QPushButton>("Button2").isEnabled());
    EXPECT_TRUE(Control<QPushButton>("Button3").isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(image));
}

TEST_F(QtWindowTest, ExceptionsAreShownInAMessageBox)
{
    std::optional<QString> shown;
    // Queued first because ShowException blocks until the box is accepted. If another widget or
    // none is active, `shown` stays empty and the final comparison fails.
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->accept();
    });
    vcl::Application->ShowException(vcl::Exception("Нет ресурса"));
    EXPECT_EQ(shown, QString("Нет ресурса"));
}

// This program links the demo world as its native platform, as the demo does,
// and the window's library was built over it during static initialisation.
TEST(QtStaticStart, ReadIdOverTheDemoWorldThroughTheWindowsOwnLibrary)
{
    const test::WindowProcessScope window(&hidLibrary);
    vcl::Application->Initialize();
    vcl::Application->CreateForm(&Form1);
    Form1->Show();
    Form1->Button3->Click();
    EXPECT_EQ(Form1->Edit1->Text, "4E454C4400010203A0B1C2D3");
    vcl::Application->DestroyForms();
    Form1 = nullptr;
}

}  // namespace
