// The Qt side of the push button and the check box: the caption, the pushed look, the default
// frame, and a check box clicked and drawn as the platform's.
#include "vcl/peers.h"
#include "vcl/qt/qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace vcl {

String ButtonControlPeer::Text() const { return FromQ(As<QAbstractButton>(widget_)->text()); }
void ButtonControlPeer::SetText(const String& text) { As<QAbstractButton>(widget_)->setText(ToQ(text)); }
void ButtonControlPeer::SetDown(bool down) { As<QAbstractButton>(widget_)->setDown(down); }

ButtonPeer::ButtonPeer(TButton& front, FormPeer& parent) : ButtonControlPeer(front, new QPushButton(parent.Widget()))
{
    // Qt's own default-button handling stays off: the front decides which button Enter clicks.
    As<QPushButton>(widget_)->setAutoDefault(false);
    QObject::connect(As<QPushButton>(widget_), &QPushButton::clicked, [&front] { Dispatch([&front] { front.Click(); }); });
}

void ButtonPeer::ShowAsDefault(bool isDefault) { As<QPushButton>(widget_)->setDefault(isDefault); }

namespace {

// The platform's check box, as Qt's asks its style: the whole control takes a click (press and
// release on it, as on a button) and is what assistive technology finds, and the square fits the
// control's height, centred. Qt's check box takes clicks only inside its style's "click rectangle"
// (the square and the caption), tells assistive technology that rectangle, and draws the style's
// square at the style's size, which a control laid out by the resolution does not always hold
// (Fusion's at 144 dpi and more, Breeze's at any). A proxy of the application's style answers
// otherwise for the check box.
class CheckBoxStyle : public QProxyStyle {
public:
    CheckBoxStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        const QRect styled = QProxyStyle::subElementRect(element, option, widget);
        switch (element) {
        case SE_CheckBoxClickRect:
            return option->rect;
        case SE_CheckBoxIndicator: {
            // A pixel clear above and below, as the platform's square has.
            const int side = std::min({styled.width(), styled.height(), option->rect.height() - 2});
            return {styled.left(), option->rect.top() + (option->rect.height() - side) / 2, side, side};
        }
        default:
            return styled;
        }
    }

    // A check box as Qt's common style draws it, but with the square in the place above (Qt's
    // common style asks itself, not the proxy, where the square goes).
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_CheckBox || !box) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton part = *box;
        part.rect = subElementRect(SE_CheckBoxIndicator, box, widget);
        drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
        part.rect = subElementRect(SE_CheckBoxContents, box, widget);
        drawControl(CE_CheckBoxLabel, &part, painter, widget);
        if (box->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*box);
            focus.rect = subElementRect(SE_CheckBoxFocusRect, box, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const int natural = baseStyle()->pixelMetric(PM_IndicatorHeight, option, widget);
        if (element != PE_IndicatorCheckBox || natural <= option->rect.height()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The style's square, drawn at the style's size and scaled down to the square's place.
        QStyleOptionButton square;
        square.QStyleOption::operator=(*option);
        square.rect = QRect(0, 0, natural, natural);
        painter->save();
        painter->translate(option->rect.topLeft());
        painter->scale(option->rect.width() / qreal(natural), option->rect.height() / qreal(natural));
        QProxyStyle::drawPrimitive(element, &square, painter, widget);
        painter->restore();
    }
};

} // namespace

CheckBoxPeer::CheckBoxPeer(TCheckBox& front, FormPeer& parent)
    : ButtonControlPeer(front, new QCheckBox(parent.Widget()))
{
    auto* style = new CheckBoxStyle;
    style->setParent(widget_);
    widget_->setStyle(style);
    QObject::connect(As<QCheckBox>(widget_), &QCheckBox::toggled,
                     [&front] { Dispatch([&front] { front.StateChanged(); }); });
}

bool CheckBoxPeer::Checked() const { return As<QCheckBox>(widget_)->isChecked(); }
void CheckBoxPeer::SetChecked(bool checked) { As<QCheckBox>(widget_)->setChecked(checked); }

} // namespace vcl
