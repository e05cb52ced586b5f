/*
 * Creates a form's top-level window from its description, gives each placed control its widget and
 * peer, then chains the tab order. A close event is refused and passed to TForm::Close, so the
 * form decides what follows.
 */
#include "vcl/qt/qt_form.h"

#include <QCloseEvent>
#include <map>

#include "vcl/application.h"
#include "vcl/controls.h"
#include "vcl/qt/qt_controls.h"
#include "vcl/qt/qt_text.h"
#include "vcl/qt/resources.h"

namespace vcl::qt {
namespace {

Qt::WindowFlags FlagsOf(const FormDescription& description)
{
    // CustomizeWindowHint switches off Qt's default title-bar set, so only the hints named here
    // apply.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (description.borderIcons.systemMenu) flags |= Qt::WindowSystemMenuHint;
    if (description.borderIcons.minimize) flags |= Qt::WindowMinimizeButtonHint;
    // A Single border gets no maximize box even when borderIcons asks for one, since its window
    // has a fixed size.
    if (description.borderIcons.maximize && description.borderStyle == BorderStyle::Sizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Tab order follows TabOrder, not the order of creation.
void OrderTabs(const FormDescription& description, QWidget& window)
{
    // The map sorts by tab order: rows numbered 2, 0, 1 are linked 0 to 1, then 1 to 2. If two
    // rows share a number, the later one takes the place.
    std::map<int, QWidget*> byTabOrder;
    for (const ComponentDescription& row : description.components) {
        if (!row.tabOrder) continue;
        if (auto* widget = window.findChild<QWidget*>(QString::fromLatin1(row.name))) byTabOrder[*row.tabOrder] = widget;
    }
    QWidget* previous = nullptr;
    for (const auto& [order, widget] : byTabOrder) {
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace

FormWindow::FormWindow(TForm& form, const FormDescription& description) : QWidget(nullptr, FlagsOf(description)), form_(form)
{
    setObjectName(QString::fromLatin1(description.name));
    setWindowTitle(ToQt(description.caption));
    setWindowIcon(IconResource(description.icon));
    // Set before any control is built, because child widgets inherit the font and labels measure
    // their width with it.
    setFont(FontOf(description.font));
    if (description.borderStyle == BorderStyle::Single) {
        setFixedSize(description.clientWidth, description.clientHeight);
    } else {
        resize(description.clientWidth, description.clientHeight);
    }
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // Without this Qt would hide the window whatever the form decides.
    event->ignore();
    Application->HandleEvent([this] { form_.Close(); });
}

FormPeerQt::FormPeerQt(TForm& form, const FormDescription& description)
    : window_(std::make_unique<FormWindow>(form, description))
{
    for (const ComponentDescription& row : description.components) {
        TComponent* component = form.FindComponent(row.name);
        auto* control = dynamic_cast<TControl*>(component);
        if (control == nullptr || !row.bounds) continue;
        control->Attach(BuildControl(row, *control, *window_));
    }
    // Must follow the loop, as it looks up the finished widgets by name.
    OrderTabs(description, *window_);
}

void FormPeerQt::SetCaption(const std::string& caption) { window_->setWindowTitle(ToQt(caption)); }

void FormPeerQt::Show() { window_->show(); }

}  // namespace vcl::qt
