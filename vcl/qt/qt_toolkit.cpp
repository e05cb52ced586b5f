#include "vcl/qt/qt_toolkit.h"

#include <QFileDialog>
#include <QMessageBox>

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/qt/name_filters.h"
#include "vcl/qt/qt_form.h"
#include "vcl/qt/qt_text.h"

namespace vcl {

Toolkit& NativeToolkit()
{
    static qt::QtToolkit toolkit;
    return toolkit;
}

namespace qt {
namespace {

// The program reads no command line; Qt still wants one, and keeps it.
int argumentCount = 1;
char programName[] = "NELD_UPDATER";
char* arguments[] = {programName, nullptr};

}  // namespace

QtToolkit::QtToolkit() = default;

QtToolkit::~QtToolkit() = default;

QApplication& QtToolkit::EnsureQt()
{
    if (application_ == nullptr && QApplication::instance() == nullptr)
        application_ = std::make_unique<QApplication>(argumentCount, arguments);
    return *qApp;
}

void QtToolkit::Initialize() { EnsureQt(); }

// Qt's application object must go before Qt's own static objects do, which is
// at the latest when the program returns from main.
void QtToolkit::Shutdown()
{
    if (cursorOverridden_) QApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
    application_.reset();
}

// Every Qt top-level window has its own taskbar entry already.
void QtToolkit::SetMainFormOnTaskBar(bool /*onTaskBar*/) {}

std::unique_ptr<FormPeer> QtToolkit::BuildForm(TForm& form, const FormDescription& description)
{
    EnsureQt();
    return std::make_unique<FormPeerQt>(form, description);
}

void QtToolkit::Run(TForm& /*mainForm*/)
{
    if (Application->Terminated()) return;
    EnsureQt().exec();
}

void QtToolkit::ProcessMessages() { QApplication::processEvents(QEventLoop::AllEvents); }

// Ends the loop of Run once the handler on its stack has returned.
void QtToolkit::Terminate() { QApplication::exit(0); }

void QtToolkit::SetCursor(TCursor cursor)
{
    // The program shows only two cursors: the default and the hourglass.
    if (cursor == crDefault) {
        if (cursorOverridden_) QApplication::restoreOverrideCursor();
        cursorOverridden_ = false;
        return;
    }
    if (cursorOverridden_) {
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorOverridden_ = true;
    }
}

std::optional<std::u16string> QtToolkit::ExecuteOpenDialog(const TOpenDialog& dialog)
{
    QFileDialog fileDialog(QApplication::activeWindow());
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog confirms a name whether or not such a file exists.
    fileDialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFiltersOf(dialog.Filter);
    fileDialog.setNameFilters(filters);
    const int index = dialog.FilterIndex - 1;
    if (index >= 0 && index < filters.size()) fileDialog.selectNameFilter(filters[index]);
    if (fileDialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = fileDialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return FromQt16(chosen.first());
}

void QtToolkit::ShowException(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), ToQt(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace qt
}  // namespace vcl
