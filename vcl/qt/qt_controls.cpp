#include "vcl/qt/qt_controls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "vcl/application.h"
#include "vcl/controls.h"
#include "vcl/qt/qt_text.h"

namespace vcl::qt {
namespace {

// Covers Enabled, which every widget has; each subclass keeps a second reference of the exact type
// for its own setters.
class WidgetPeer : public ControlPeer {
public:
    explicit WidgetPeer(QWidget& widget) : widget_(widget) {}
    void SetEnabled(bool enabled) override { widget_.setEnabled(enabled); }

private:
    QWidget& widget_;
};

class LabelPeer : public WidgetPeer {
public:
    explicit LabelPeer(QLabel& label) : WidgetPeer(label), label_(label) {}
    // Grown before it takes the text, then painted again whole, so the text is
    // never drawn cut at the old width.
    void SetText(const std::string& text) override
    {
        const QString shown = ToQt(text);
        FitToText(shown);
        label_.setText(shown);
        label_.update();
    }
    // The label is as wide as its text (AutoSize); its height is the form's text height.
    void FitToText(const QString& text) { label_.resize(label_.fontMetrics().horizontalAdvance(text), label_.height()); }

private:
    QLabel& label_;
};

class ButtonPeer : public WidgetPeer {
public:
    explicit ButtonPeer(QPushButton& button) : WidgetPeer(button), button_(button) {}
    void SetText(const std::string& text) override { button_.setText(ToQt(text)); }

private:
    QPushButton& button_;
};

class EditPeer : public WidgetPeer {
public:
    explicit EditPeer(QLineEdit& edit) : WidgetPeer(edit), edit_(edit) {}
    void SetText(const std::string& text) override { edit_.setText(ToQt(text)); }
    void SetReadOnly(bool readOnly) override { edit_.setReadOnly(readOnly); }

private:
    QLineEdit& edit_;
};

// SetPosition clamps to the same Min and Max that BuildControl gives the bar as its range: 150
// shows as 100 and -5 as 0.
class ProgressBarPeer : public WidgetPeer {
public:
    explicit ProgressBarPeer(QProgressBar& bar) : WidgetPeer(bar), bar_(bar) {}
    // Qt ignores a value outside the range; the bar should stop at its end instead.
    void SetPosition(int position) override { bar_.setValue(std::clamp(position, TProgressBar::Min, TProgressBar::Max)); }

private:
    QProgressBar& bar_;
};

// The null check matters because ToQt takes a std::string, which must not be constructed from a
// null pointer.
QString TextOf(const ComponentDescription& row) { return row.text != nullptr ? ToQt(row.text) : QString(); }

template <class Widget>
Widget& Place(const ComponentDescription& row, QWidget& window)
{
    auto* widget = new Widget(&window);  // owned by the window
    // OrderTabs later finds the widget by this object name.
    widget->setObjectName(QString::fromLatin1(row.name));
    // The row must have bounds; FormPeerQt skips rows without them before it calls BuildControl.
    const Bounds& b = *row.bounds;
    widget->setGeometry(b.left, b.top, b.width, b.height);
    widget->setEnabled(row.enabled);
    return *widget;
}

}  // namespace

std::unique_ptr<ControlPeer> BuildControl(const ComponentDescription& row, TComponent& component, QWidget& window)
{
    switch (row.componentClass) {
    case ComponentClass::Label: {
        auto& label = Place<QLabel>(row, window);
        label.setTextFormat(Qt::PlainText);
        label.setText(TextOf(row));
        auto peer = std::make_unique<LabelPeer>(label);
        peer->FitToText(label.text());
        return peer;
    }
    case ComponentClass::Button: {
        auto& button = Place<QPushButton>(row, window);
        button.setText(TextOf(row));
        button.setAutoDefault(false);
        auto& control = dynamic_cast<TButton&>(component);
        // Qt sends no click from a disabled button, by mouse or by keyboard.
        QObject::connect(&button, &QPushButton::clicked, [&control] { Application->HandleEvent([&control] { control.Click(); }); });
        return std::make_unique<ButtonPeer>(button);
    }
    case ComponentClass::Edit: {
        auto& edit = Place<QLineEdit>(row, window);
        edit.setText(TextOf(row));
        edit.setReadOnly(row.readOnly);
        edit.setCursorPosition(0);
        return std::make_unique<EditPeer>(edit);
    }
    case ComponentClass::ProgressBar: {
        auto& bar = Place<QProgressBar>(row, window);
        bar.setRange(TProgressBar::Min, TProgressBar::Max);
        bar.setValue(TProgressBar::Min);
        bar.setTextVisible(false);
        return std::make_unique<ProgressBarPeer>(bar);
    }
    case ComponentClass::OpenDialog:
        return nullptr;
    }
    return nullptr;
}

}  // namespace vcl::qt
