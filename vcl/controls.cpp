/*
 * Each constructor ties its properties to ControlPeer setters, after the TControl constructor has
 * tied Enabled. A write made before Attach is only stored; attaching a peer does not replay it.
 */
#include "vcl/controls.h"

namespace vcl {

TControl::TControl(TComponent* Owner) : TComponent(Owner) { Forward(Enabled, &ControlPeer::SetEnabled); }

TButton::TButton(TComponent* Owner) : TControl(Owner) { Forward(Caption, &ControlPeer::SetText); }

void TButton::Click()
{
    if (OnClick) OnClick(this);
}

TLabel::TLabel(TComponent* Owner) : TControl(Owner) { Forward(Caption, &ControlPeer::SetText); }

TEdit::TEdit(TComponent* Owner) : TControl(Owner)
{
    Forward(Text, &ControlPeer::SetText);
    Forward(ReadOnly, &ControlPeer::SetReadOnly);
}

TProgressBar::TProgressBar(TComponent* Owner) : TControl(Owner) { Forward(Position, &ControlPeer::SetPosition); }

}  // namespace vcl
