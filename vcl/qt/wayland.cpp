// The Qt side of the class library on Wayland: a title bar of the library's own where the
// compositor draws no frames. Qt's own (its "bradient" and "adwaita" decorations, 6.4 to 6.11)
// offer minimise and maximise buttons and resizing at the edges whatever the window's flags ask
// for, and Qt offers no public way to draw another.
#include "vcl/qt/wayland.h"
#include "vcl/qt/qt.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cstring>
#include <utility>

#if __has_include(<wayland-client.h>)
#include <wayland-client.h>
#define VCL_HAS_WAYLAND_CLIENT 1
#endif

namespace vcl {

bool CompositorDrawsFrames()
{
#ifdef VCL_HAS_WAYLAND_CLIENT
    auto* display = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
    if (!display)
        return false;
    // The registry read on a queue of its own: Qt reads its display's default queue meanwhile.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    bool offered = false;
    static const wl_registry_listener listener = {
        .global = [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return offered;
#else
    return false;
#endif
}

namespace {

// The close box: a round button with a cross, as GNOME draws it, named as Qt names a close button.
class CloseBox : public QAbstractButton {
public:
    explicit CloseBox(QWidget* bar) : QAbstractButton(bar)
    {
        setObjectName(QStringLiteral("CloseBox"));
        setAccessibleName(QCoreApplication::translate("QPlatformTheme", "Close"));
        setFocusPolicy(Qt::NoFocus); // a frame's button, not one of the window's controls
        setAttribute(Qt::WA_Hover);
        QObject::connect(this, &QAbstractButton::clicked, this, [this] { window()->close(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (isDown() || underMouse()) {
            QColor face = palette().color(QPalette::WindowText);
            face.setAlphaF(isDown() ? 0.25 : 0.12);
            painter.setPen(Qt::NoPen);
            painter.setBrush(face);
            painter.drawEllipse(circle);
        }
        const qreal arm = circle.width() / 6;
        QPen pen(palette().color(isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::WindowText));
        pen.setWidthF(qMax(1.0, circle.width() / 14));
        painter.setPen(pen);
        const QPointF centre = circle.center();
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    }
};

// The title bar, as the front designs it: the window's title, centred; a drag moves the window.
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
            closeBox_ = new CloseBox(this);
            closeBox_->show();
        } else if (!design.CloseBox && closeBox_) {
            delete std::exchange(closeBox_, nullptr);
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
        font.setBold(design_.BoldTitle);
        painter.setFont(font);
        painter.setPen(DesktopColor(palette(), window_->isActiveWindow() ? design_.Title : design_.InactiveTitle));
        // Centred on the window, clear of the close box.
        const int clear = closeBox_ ? width() - closeBox_->x() : 0;
        const QRect room = rect().adjusted(clear, 0, -clear, 0);
        painter.drawText(room, Qt::AlignCenter, painter.fontMetrics().elidedText(window_->windowTitle(), Qt::ElideRight, room.width()));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && window_->windowHandle())
            window_->windowHandle()->startSystemMove();
    }

private:
    // The edge's width: a pixel at 96 dpi, more on denser screens.
    int EdgeWidth() const { return std::max(1, qRound(window_->logicalDpiY() / 96.0)); }

    void Place()
    {
        // A line of the window's text, and room around, inside the edge.
        const int edge = EdgeWidth();
        const int height = qRound(window_->fontInfo().pixelSize() * design_.HeightTenths / 10.0);
        setGeometry(edge, edge, window_->width() - 2 * edge, height);
        if (closeBox_) {
            const int side = height * design_.CloseBoxThirds / 3;
            closeBox_->setGeometry(width() - (height - side) / 2 - side, (height - side) / 2, side, side);
        }
        // The client area starts below the bar.
        ClientArea(window_).SetFrame(QMargins(edge, edge + height, edge, edge), this);
    }

    // The edge, drawn on the window as it paints its face: four strips along its sides.
    void PaintEdge()
    {
        const QColor face = DesktopColor(window_->palette(), design_.Face);
        const QColor edge = ToQColor(ReadableBackground(FromQColor(DesktopColor(window_->palette(), design_.Edge)),
                                                        FromQColor(face), kBoundaryContrast));
        QPainter painter(window_);
        const QRect all = window_->rect();
        const int width = EdgeWidth();
        painter.fillRect(QRect(all.left(), all.top(), all.width(), width), edge);
        painter.fillRect(QRect(all.left(), all.bottom() - width + 1, all.width(), width), edge);
        painter.fillRect(QRect(all.left(), all.top() + width, width, all.height() - 2 * width), edge);
        painter.fillRect(QRect(all.right() - width + 1, all.top() + width, width, all.height() - 2 * width), edge);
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
