// The Qt side of the push button and the check box: the caption, the pushed look, the default
// frame, the focus, and a check box clicked and drawn as the platform's.
#include "vcl/peers.h"
#include "vcl/qt/qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPen>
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

namespace {

// The platform's buttons, as Qt's ask their style.
// A check box: the whole control takes a click (press and release on it, as on a button) and is
// what assistive technology finds, and the square fits the control's height, centred. Qt's check
// box takes clicks only inside its style's "click rectangle" (the square and the caption), tells
// assistive technology that rectangle, and draws the style's square at the style's size, which a
// control laid out by the resolution does not always hold (Fusion's at 144 dpi and more, Breeze's
// at any).
// The focus: a solid rectangle in the control's text colour, inside a push button's edge (clear of
// the default button's frame) and around a check box's caption, where the platform draws its
// focus rectangle. Qt's styles show a push button's focus as they show the default button (Fusion:
// not a pixel changes as the focus comes to the default button), and a check box's in the
// highlight colour, which the window's face does not set off (1.7:1 to 2.3:1).
// A proxy of the application's style answers so for the form's buttons and check boxes.
class ButtonStyle : public QProxyStyle {
public:
    ButtonStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    // The style of the buttons on `form`, made with the form's first button and owned by the form.
    // Found by name: the class has no meta-object of its own to be found by.
    static QStyle* Of(QWidget* form)
    {
        auto* style = form->findChild<QProxyStyle*>(QStringLiteral("ButtonStyle"), Qt::FindDirectChildrenOnly);
        if (!style) {
            style = new ButtonStyle;
            style->setObjectName(QStringLiteral("ButtonStyle"));
            style->setParent(form);
        }
        return style;
    }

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
        case SE_PushButtonFocusRect: {
            // Inside the edge and the default frame, a quarter of the height from the top and bottom at most.
            const int inset = std::min(3 * LineWidth(widget) + 1, option->rect.height() / 4);
            return option->rect.adjusted(inset, inset, -inset, -inset);
        }
        default:
            return styled;
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button || (element != CE_CheckBox && element != CE_PushButton)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton part = *button;
        part.state &= ~State_HasFocus;
        if (element == CE_PushButton) {
            QProxyStyle::drawControl(element, &part, painter, widget);
        } else {
            // As Qt's common style draws a check box, with the square in the place above (Qt's
            // common style asks itself, not the proxy, where the square goes).
            part.rect = subElementRect(SE_CheckBoxIndicator, button, widget);
            drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
            part.rect = subElementRect(SE_CheckBoxContents, button, widget);
            drawControl(CE_CheckBoxLabel, &part, painter, widget);
        }
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = subElementRect(element == CE_PushButton ? SE_PushButtonFocusRect : SE_CheckBoxFocusRect,
                                        button, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect && widget) {
            const int width = LineWidth(widget);
            painter->save();
            painter->setPen(QPen(option->palette.color(widget->foregroundRole()), width, Qt::SolidLine, Qt::SquareCap,
                                 Qt::MiterJoin));
            painter->setBrush(Qt::NoBrush);
            const qreal half = width / 2.0;
            painter->drawRect(QRectF(option->rect).adjusted(half, half, -half, -half));
            painter->restore();
            return;
        }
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

private:
    // A pixel at 96 dpi, more on denser screens: the focus reads as a line however fine the pixels.
    static int LineWidth(const QWidget* widget)
    {
        return widget ? std::max(1, qRound(widget->logicalDpiY() / 96.0)) : 1;
    }
};

} // namespace

ButtonPeer::ButtonPeer(TButton& front, FormPeer& parent) : ButtonControlPeer(front, new QPushButton(parent.Widget()))
{
    // Qt's own default-button handling stays off: the front decides which button Enter clicks.
    As<QPushButton>(widget_)->setAutoDefault(false);
    widget_->setStyle(ButtonStyle::Of(parent.Widget()));
    QObject::connect(As<QPushButton>(widget_), &QPushButton::clicked, [&front] { Dispatch([&front] { front.Click(); }); });
}

void ButtonPeer::ShowAsDefault(bool isDefault) { As<QPushButton>(widget_)->setDefault(isDefault); }

CheckBoxPeer::CheckBoxPeer(TCheckBox& front, FormPeer& parent)
    : ButtonControlPeer(front, new QCheckBox(parent.Widget()))
{
    widget_->setStyle(ButtonStyle::Of(parent.Widget()));
    QObject::connect(As<QCheckBox>(widget_), &QCheckBox::toggled,
                     [&front] { Dispatch([&front] { front.StateChanged(); }); });
}

bool CheckBoxPeer::Checked() const { return As<QCheckBox>(widget_)->isChecked(); }
void CheckBoxPeer::SetChecked(bool checked) { As<QCheckBox>(widget_)->setChecked(checked); }

} // namespace vcl
