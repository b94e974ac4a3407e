// The Qt side's style for the controls of a form: a proxy of the application's style that draws
// what the platform draws otherwise (the focus, the check box, boundaries that read).
#include "vcl/qt/qt.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace vcl {

namespace {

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
// The focus on an edit or the log: a ring inside its boundary in the highlight colour.
// Boundaries: the edge of a button, an edit, the log and the check box's square, in the style's
// own colour where it reads at 3:1 against the face around, else darker or lighter until it does
// (Fusion draws them at 2:1 in its light scheme).
class ControlStyle : public QProxyStyle {
public:
    ControlStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int styled = QProxyStyle::pixelMetric(metric, option, widget);
        // The log's frame holds its boundary and, inside it, the focus ring, clear of its text.
        if (metric == PM_DefaultFrameWidth && widget && widget->inherits("QAbstractScrollArea"))
            return std::max(styled, 1 + LineWidth(widget));
        return styled;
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
        // The log's frame (a label is a frame too, of no shape). Drawn over the style's, as Breeze
        // draws it itself, without the primitive that Fusion's goes through.
        if (element == CE_ShapedFrame && widget && widget->inherits("QAbstractScrollArea")) {
            QProxyStyle::drawControl(element, option, painter, widget);
            FieldEdge(option, painter, widget);
            return;
        }
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button || (element != CE_CheckBox && element != CE_PushButton)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton part = *button;
        part.state &= ~State_HasFocus;
        if (element == CE_PushButton) {
            QProxyStyle::drawControl(element, &part, painter, widget);
            // Over the style's panel, as Breeze draws it itself, without the primitive that
            // Fusion's goes through.
            Outline(painter, option->rect, Boundary(Around(Parent(widget), option->palette)), 1);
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
        switch (element) {
        case PE_FrameFocusRect:
            if (widget) {
                Outline(painter, option->rect, option->palette.color(widget->foregroundRole()), LineWidth(widget));
                return;
            }
            break;
        case PE_IndicatorCheckBox:
            DrawSquare(option, painter, widget);
            // The square stands on the check box's own face.
            Outline(painter, option->rect, Boundary(Around(widget, option->palette)), 1);
            return;
        case PE_PanelLineEdit:
            // The field's face, its edge over it. Not the style's panel: its frame lies wholly
            // under the edge, and Fusion's, an outline and a shadow drawn antialiased, is most of
            // the cost of painting an edit (docs/benchmarks.md).
            painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
            FieldEdge(option, painter, widget);
            return;
        default:
            break;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // The edge of an edit or the log: the boundary, and inside it the focus, a ring in the
    // highlight colour set off from the field at 3:1 (the boundary covers the style's own mark);
    // the field's own colour there without the focus.
    static void FieldEdge(const QStyleOption* option, QPainter* painter, const QWidget* widget)
    {
        Outline(painter, option->rect, Boundary(Around(Parent(widget), option->palette)), 1);
        Outline(painter, option->rect.adjusted(1, 1, -1, -1),
                option->state & State_HasFocus ? FocusMark(option->palette) : option->palette.color(QPalette::Base),
                LineWidth(widget));
    }


    static const QWidget* Parent(const QWidget* widget)
    {
        return widget ? widget->parentWidget() : nullptr;
    }

    // The colour shown around a control: the face of the nearest of `from` and its parents that
    // fills its background (a window always does). Not the palette's window colour: a form's face is
    // the platform's dialog face, Qt's button colour, and schemes differ there (KDE's Breeze Dark:
    // buttons #31363B, windows #2A2E32).
    static QColor Around(const QWidget* from, const QPalette& palette)
    {
        for (const QWidget* widget = from; widget; widget = widget->parentWidget())
            if (widget->autoFillBackground() || widget->isWindow())
                return widget->palette().color(widget->backgroundRole());
        return palette.color(QPalette::Window);
    }

    static QColor Boundary(const QColor& around) { return ToQColor(BoundaryOn(FromQColor(around))); }

    // The colour of the focus on a field: the highlight, set off from the field at 3:1.
    static QColor FocusMark(const QPalette& palette)
    {
        return ToQColor(ReadableBackground(FromQColor(palette.color(QPalette::Highlight)), FromQColor(palette.color(QPalette::Base)),
                                           kBoundaryContrast));
    }


    // The style's square, drawn at the style's size and scaled down to the square's place where
    // the style's is larger.
    void DrawSquare(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
    {
        const int natural = baseStyle()->pixelMetric(PM_IndicatorHeight, option, widget);
        if (natural <= option->rect.height()) {
            QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, option, painter, widget);
            return;
        }
        QStyleOptionButton square;
        square.QStyleOption::operator=(*option);
        square.rect = QRect(0, 0, natural, natural);
        painter->save();
        painter->translate(option->rect.topLeft());
        painter->scale(option->rect.width() / qreal(natural), option->rect.height() / qreal(natural));
        QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, &square, painter, widget);
        painter->restore();
    }
};

} // namespace

int LineWidth(const QWidget* widget)
{
    return widget ? std::max(1, qRound(widget->logicalDpiY() / 96.0)) : 1;
}

void Outline(QPainter* painter, const QRect& rect, const QColor& color, int width)
{
    const int across = std::max(0, rect.height() - 2 * width);
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), width), color);
    painter->fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), color);
    painter->fillRect(QRect(rect.left(), rect.top() + width, width, across), color);
    painter->fillRect(QRect(rect.right() - width + 1, rect.top() + width, width, across), color);
}

QStyle* ControlStyleOf(QWidget* form)
{
    // Found by name: the class has no meta-object of its own to be found by.
    auto* style = form->findChild<QProxyStyle*>(QStringLiteral("ControlStyle"), Qt::FindDirectChildrenOnly);
    if (!style) {
        style = new ControlStyle;
        style->setObjectName(QStringLiteral("ControlStyle"));
        style->setParent(form);
    }
    return style;
}

} // namespace vcl
