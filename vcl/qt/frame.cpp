// The Qt side of the frames the library draws itself: a title bar of its own, and the edge round
// the window, where the compositor draws no frames. Qt's own (its "bradient" and "adwaita"
// decorations, 6.4 to 6.11) offer minimise and maximise buttons and resizing at the edges whatever
// the window's flags ask for, and Qt offers no public way to draw another.
#include "vcl/qt/frame.h"
#include "vcl/qt/qt.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace vcl {

namespace {

// The close box, as the front designs it, named as Qt names a close button.
class CloseBox : public QAbstractButton {
public:
    CloseBox(QWidget* bar, const TTitleBar& design) : QAbstractButton(bar), design_(design)
    {
        setObjectName(QStringLiteral("CloseBox"));
        setAccessibleName(QCoreApplication::translate("QPlatformTheme", "Close"));
        setFocusPolicy(Qt::NoFocus); // a frame's button, not one of the window's controls
        setAttribute(Qt::WA_Hover);
        QObject::connect(this, &QAbstractButton::clicked, this, [this] { window()->close(); });
    }

    void SetDesign(const TTitleBar& design)
    {
        design_ = design;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        QColor title = DesktopColor(palette(), isActiveWindow() ? design_.Title : design_.InactiveTitle);
        const int wash = isDown() ? design_.PressedWashPercent : underMouse() ? design_.HoverWashPercent : 0;
        if (wash > 0) {
            QColor washed = title;
            washed.setAlphaF(wash / 100.0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(washed);
            painter.drawEllipse(box);
        }
        const qreal arm = box.width() * design_.CrossSpanPercent / 200.0;
        QPen pen(title);
        pen.setWidthF(qMax(1.0, box.width() * design_.CrossStrokePercent / 100.0));
        painter.setPen(pen);
        const QPointF centre = box.center();
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    }

private:
    TTitleBar design_;
};

// The title bar, as the front designs it: the window's title; a drag moves the window.
class TitleBar : public QWidget {
public:
    TitleBar(QWidget* window, const TTitleBar& design) : QWidget(window), window_(window)
    {
        setObjectName(QStringLiteral("TitleBar"));
        // Qt 6.11 tells assistive technology of a widget as it is made, before the bar has its
        // name, and keeps the interface it made then (a filler): that one goes, for the library's.
        if (QAccessible::isActive())
            if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this); made && made->role() != QAccessible::Pane)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        window->installEventFilter(this);
        SetDesign(design);
    }

    // A window framed anew keeps its bar, in the new design: its close box shown or taken away.
    void SetDesign(const TTitleBar& design)
    {
        design_ = design;
        if (design.CloseBox && !closeBox_) {
            closeBox_ = new CloseBox(this, design);
            closeBox_->show();
        } else if (!design.CloseBox && closeBox_) {
            delete std::exchange(closeBox_, nullptr);
        } else if (closeBox_) {
            closeBox_->SetDesign(design);
        }
        Place();
        update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
            Place();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
            update();
            break;
        case QEvent::Paint:
            PaintEdge();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), DesktopColor(palette(), design_.Face));
        painter.setPen(DesktopColor(palette(), design_.Rule));
        painter.drawLine(0, height() - 1, width(), height() - 1);
        QFont font = window_->font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(DesktopColor(palette(), window_->isActiveWindow() ? design_.Title : design_.InactiveTitle));
        // Centred on the window, clear of the close box on both sides.
        const int clear = closeBox_ ? width() - closeBox_->x() : 0;
        const QRect room = rect().adjusted(clear, 0, -clear, 0);
        painter.drawText(room, Qt::AlignHCenter | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(window_->windowTitle(), Qt::ElideRight, room.width()));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && window_->windowHandle())
            window_->windowHandle()->startSystemMove();
    }

private:
    void Place()
    {
        // A line of the window's text, and room around, inside the edge.
        const int edge = LineWidth(window_);
        const int height = qRound(window_->fontInfo().pixelSize() * design_.HeightTenths / 10.0);
        setGeometry(edge, edge, window_->width() - 2 * edge, height);
        if (closeBox_) {
            const int side = height * design_.CloseBoxThirds / 3;
            closeBox_->setGeometry(width() - (height - side) / 2 - side, (height - side) / 2, side, side);
        }
        // The client area starts below the bar.
        ClientArea(window_).SetFrame(QMargins(edge, edge + height, edge, edge), this);
    }

    // The edge, drawn on the window as it paints its face.
    void PaintEdge()
    {
        const QPalette& palette = window_->palette();
        const QColor edge = ToQColor(FrameEdge(FromQColor(DesktopColor(palette, design_.Face))));
        QPainter painter(window_);
        Outline(&painter, window_->rect(), edge, LineWidth(window_));
    }

    QWidget* window_;
    TTitleBar design_;
    CloseBox* closeBox_ = nullptr;
};

// The title bar to assistive technology: a panel named by its window's title. (Qt tells AT-SPI
// that a "title bar" is text.)
class AccessibleBar : public QAccessibleWidget {
public:
    explicit AccessibleBar(QWidget* bar) : QAccessibleWidget(bar, QAccessible::Pane) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->window()->windowTitle() : QAccessibleWidget::text(t);
    }
};

} // namespace

QAccessibleInterface* AccessibleTitleBar(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->objectName() != QLatin1String("TitleBar") || widget->parentWidget() != widget->window())
        return nullptr;
    return new AccessibleBar(widget);
}

void DrawFrame(QWidget* window, const TTitleBar& design)
{
    // Its type alone: Qt drops the frameless hint beside the hints of frame buttons.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    // Found by name: TitleBar has no meta-object of its own to be found by.
    if (auto* bar = window->findChild<QWidget*>(QStringLiteral("TitleBar"), Qt::FindDirectChildrenOnly))
        static_cast<TitleBar*>(bar)->SetDesign(design);
    else
        new TitleBar(window, design);
}

} // namespace vcl
