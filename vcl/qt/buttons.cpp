// The Qt side of the push button and the check box: the caption, the pushed look, the default
// frame (how they are drawn and clicked is the form's style's, style.cpp).
#include "vcl/peers.h"
#include "vcl/qt/qt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>

namespace vcl {

String ButtonControlPeer::Text() const { return FromQ(As<QAbstractButton>(widget_)->text()); }
void ButtonControlPeer::SetText(const String& text) { As<QAbstractButton>(widget_)->setText(ToQ(text)); }
void ButtonControlPeer::SetDown(bool down) { As<QAbstractButton>(widget_)->setDown(down); }

ButtonPeer::ButtonPeer(TButton& front, FormPeer& parent) : ButtonControlPeer(front, new QPushButton(parent.Widget()))
{
    // Qt's own default-button handling stays off: the front decides which button Enter clicks.
    As<QPushButton>(widget_)->setAutoDefault(false);
    QObject::connect(As<QPushButton>(widget_), &QPushButton::clicked, [this, &front] { Hand([&front] { front.Click(); }); });
}

void ButtonPeer::ShowAsDefault(bool isDefault) { As<QPushButton>(widget_)->setDefault(isDefault); }

CheckBoxPeer::CheckBoxPeer(TCheckBox& front, FormPeer& parent)
    : ButtonControlPeer(front, new QCheckBox(parent.Widget()))
{
    QObject::connect(As<QCheckBox>(widget_), &QCheckBox::toggled,
                     [this, &front] { Hand([&front] { Fronts::StateChanged(front); }); });
}

bool CheckBoxPeer::Checked() const { return As<QCheckBox>(widget_)->isChecked(); }
void CheckBoxPeer::SetChecked(bool checked) { As<QCheckBox>(widget_)->setChecked(checked); }

} // namespace vcl
