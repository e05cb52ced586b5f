// The conformance table's driver for the Qt toolkit: the real widgets on
// Qt's offscreen platform, in this process, over a fresh simulated world.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "process_state.h"
#include "sample/sample_image.h"
#include "sim/world/hid_world.h"
#include "ui/Neld_UPD.h"
#include "window_conformance.h"

namespace conformance {
namespace {

class QtWindow final : public WindowDriver {
public:
    explicit QtWindow(Start start)
    {
        test::ResetImageState();
        if (start == Start::WithImageLoaded) world_.AddNeld(std::make_shared<sim::NeldDevice>());
        vcl::Application->Initialize();
        vcl::Application->CreateForm(&Form1);
        Form1->Show();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "Form1") window_ = top;
        if (start == Start::WithImageLoaded) {
            // As a successful open leaves it.
            test::PlaceImage(sample::MakeImage(3));
            Form1->Button1->Enabled = true;
        }
    }
    ~QtWindow() override
    {
        vcl::Application->DestroyForms();
        Form1 = nullptr;
    }
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    bool Shows() const { return window_ != nullptr; }

    std::optional<ShownControl> Control(const vcl::ComponentDescription& row) override
    {
        QWidget* const widget = Widget(row.name);
        if (widget == nullptr) return std::nullopt;
        ShownControl shown;
        shown.enabled = widget->isEnabled();
        shown.bounds = vcl::Bounds{widget->x(), widget->y(), widget->width(), widget->height()};
        if (auto* label = qobject_cast<QLabel*>(widget)) shown.text = label->text().toStdString();
        if (auto* button = qobject_cast<QPushButton*>(widget)) shown.text = button->text().toStdString();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            shown.text = edit->text().toStdString();
            shown.readOnly = edit->isReadOnly();
        }
        return shown;
    }
    // As wide as its text in whatever font stands in for Tahoma, as high as its row.
    vcl::Bounds LabelSize(const char* text, const vcl::ComponentDescription& row) override
    {
        const int width = Widget(row.name)->fontMetrics().horizontalAdvance(QString::fromUtf8(text));
        return {0, 0, width, row.bounds->height};
    }
    void Press(const std::string& button) override { QTest::mouseClick(Widget(button.c_str()), Qt::LeftButton); }
    ClosedDuringUpdate CloseDuringAnUpdate() override
    {
        // The close box at the update's first pump.
        QTimer::singleShot(0, [this] {
            QTimer::singleShot(0, [this] { window_->close(); });
            Press("Button1");
        });
        vcl::Application->Run();
        return {vcl::Application->Terminated(), qobject_cast<QLabel*>(Widget("Label2"))->text().toStdString()};
    }

private:
    QWidget* Widget(const char* name) const { return window_->findChild<QWidget*>(QString::fromLatin1(name)); }

    sim::ScopedWorld world_;
    NeldHidLibrary library_;
    // The window runs over the default channel, as a new process has it.
    test::WindowProcessScope windowProcess_{&library_};
    QWidget* window_ = nullptr;
};

}  // namespace

std::unique_ptr<WindowDriver> StartWindow(Start start) { return StartedIfShown<QtWindow>(start); }

}  // namespace conformance
