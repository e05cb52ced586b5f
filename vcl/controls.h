// The visual controls a form description creates. Each keeps its properties'
// values and hands every write to its native peer once the backend has built one.
#pragma once

#include <memory>
#include <string>

#include "vcl/components.h"
#include "vcl/property.h"
#include "vcl/toolkit.h"

namespace vcl {

class TControl : public TComponent {
public:
    explicit TControl(TComponent* Owner);

    Property<bool> Enabled{true};

    // Called by the backend that builds the native control.
    void Attach(std::unique_ptr<ControlPeer> peer) { peer_ = std::move(peer); }

protected:
    // Sends each write of `property` to the peer through `write`.
    template <typename T, typename Argument>
    void Forward(Property<T>& property, void (ControlPeer::*write)(Argument));

private:
    std::unique_ptr<ControlPeer> peer_;
};

class TButton : public TControl {
public:
    explicit TButton(TComponent* Owner);

    Property<std::string> Caption;
    TNotifyEvent OnClick;

    // Runs the OnClick handler, as a press of the native button does.
    void Click();
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* Owner);

    // The label sizes itself to its text (AutoSize).
    Property<std::string> Caption;
};

class TEdit : public TControl {
public:
    explicit TEdit(TComponent* Owner);

    Property<std::string> Text;
    Property<bool> ReadOnly{false};
};

class TProgressBar : public TControl {
public:
    static constexpr int Min = 0;
    static constexpr int Max = 100;

    explicit TProgressBar(TComponent* Owner);

    Property<int> Position{Min};
};

template <typename T, typename Argument>
void TControl::Forward(Property<T>& property, void (ControlPeer::*write)(Argument))
{
    property.OnWrite([this, write](const T& value) {
        if (peer_) (peer_.get()->*write)(value);
    });
}

}  // namespace vcl
