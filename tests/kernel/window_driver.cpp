// neld_window_driver IMAGE: builds the main window over the machine's HID
// devices, as NELD_UPDATER does, and works it as an operator would: read ID,
// open IMAGE in the file dialog, update. Prints "id: ..." and "status: ..."
// and exits 0 when the update ended with the success text.
// neld_window_driver --read-id: only read ID; exits 0 when an identifier was shown.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

#include "ui/Neld_UPD.h"
#include "vcl/application.h"

namespace {

constexpr const char* kSuccessText = "Успешно";
constexpr const char* kReadIdOnly = "--read-id";
// The entry function takes no arguments; main leaves the image here, or null for read ID alone.
const char* imageFile = nullptr;

QWidget* MainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "Form1") return top;
    return nullptr;
}

template <class Widget>
Widget* Control(QWidget& window, const char* name)
{
    return window.findChild<Widget*>(QString::fromLatin1(name));
}

// Answers the file dialog, once it is up, with `file`.
void AnswerDialogWith(const QString& file)
{
    QTimer::singleShot(0, [file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return AnswerDialogWith(file);
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
    });
}

int Drive()
{
    vcl::Application->Initialize();
    vcl::Application->CreateForm(&Form1);
    Form1->Show();
    QWidget* window = MainWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "neld_window_driver: no main window\n");
        return 1;
    }
    Control<QPushButton>(*window, "Button3")->click();
    const QString identifier = Control<QLineEdit>(*window, "Edit1")->text();
    std::printf("id: %s\n", identifier.toUtf8().constData());
    if (imageFile == nullptr) {
        vcl::Application->DestroyForms();
        return identifier.isEmpty() ? 1 : 0;
    }

    AnswerDialogWith(QString::fromLocal8Bit(imageFile));
    Control<QPushButton>(*window, "Button2")->click();
    QPushButton* update = Control<QPushButton>(*window, "Button1");
    std::printf("update enabled: %s\n", update->isEnabled() ? "yes" : "no");
    update->click();

    const QString status = Control<QLabel>(*window, "Label2")->text();
    std::printf("status: %s\n", status.toUtf8().constData());
    std::printf("progress: %d\n", Control<QProgressBar>(*window, "ProgressBar1")->value());
    vcl::Application->DestroyForms();
    return status == QString::fromUtf8(kSuccessText) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: neld_window_driver IMAGE | --read-id\n");
        return 64;
    }
    if (std::strcmp(argv[1], kReadIdOnly) != 0) imageFile = argv[1];
    return vcl::RunProgram(Drive);
}
