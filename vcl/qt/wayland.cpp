// The Qt side of the class library on Wayland: a title bar of the library's own where the
// compositor draws no frames. Qt's own (its "bradient" and "adwaita" decorations, 6.4 to 6.11)
// offer minimise and maximise buttons and resizing at the edges whatever the window's flags ask
// for, and Qt offers no public way to draw another.
#include "vcl/qt/wayland.h"
#include "vcl/qt/qt.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QWindow>
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QtGui/qguiapplication_platform.h>
#else
#include <qpa/qplatformnativeinterface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <utility>

#if __has_include(<wayland-client.h>)
#include <wayland-client.h>
#define VCL_HAS_WAYLAND_CLIENT 1
#endif
#ifdef VCL_HAS_XDG_OUTPUT
#include "xdg-output-unstable-v1-client-protocol.h"
#endif

namespace vcl {

bool CompositorDrawsFrames()
{
#ifdef VCL_HAS_WAYLAND_CLIENT
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    wl_display* display = wayland ? wayland->display() : nullptr;
#else
    // Qt 6.4 tells its Wayland display through its platform's native interface alone.
    auto* display = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
#endif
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

#if defined(VCL_HAS_WAYLAND_CLIENT) && defined(VCL_HAS_XDG_OUTPUT)
namespace {

// An output as the compositor tells it: its current mode in the screen's pixels, turned as shown,
// and its place and size in the logical layout.
struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* logical = nullptr;
    int width = 0, height = 0;
    bool turned = false; // a quarter turn: the mode's width is shown upright
    int x = 0, logicalWidth = 0, logicalHeight = 0;
};

struct Outputs {
    std::vector<Output> outputs;
    zxdg_output_manager_v1* manager = nullptr;
};

const wl_output_listener kOutputListener = {
    .geometry = [](void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                   int32_t transform) {
        static_cast<Output*>(data)->turned = transform % 2 == 1; // 90 and 270 degrees, flipped or not
    },
    .mode = [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT) {
            static_cast<Output*>(data)->width = width;
            static_cast<Output*>(data)->height = height;
        }
    },
    .done = [](void*, wl_output*) {},
    .scale = [](void*, wl_output*, int32_t) {},
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener kLogicalListener = {
    .logical_position = [](void* data, zxdg_output_v1*, int32_t x, int32_t) { static_cast<Output*>(data)->x = x; },
    .logical_size = [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        static_cast<Output*>(data)->logicalWidth = width;
        static_cast<Output*>(data)->logicalHeight = height;
    },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

} // namespace
#endif

TWaylandOutputs ReadWaylandOutputs()
{
#if defined(VCL_HAS_WAYLAND_CLIENT) && defined(VCL_HAS_XDG_OUTPUT)
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {};
    Outputs found;
    found.outputs.reserve(16); // the listeners keep pointers to them
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {
        .global = [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
            auto& found = *static_cast<Outputs*>(data);
            if (std::strcmp(interface, wl_output_interface.name) == 0 && found.outputs.size() < found.outputs.capacity()) {
                Output& output = found.outputs.emplace_back();
                output.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
                wl_output_add_listener(output.output, &kOutputListener, &output);
            } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
                found.manager = static_cast<zxdg_output_manager_v1*>(
                    wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
            }
        },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &found);
    wl_display_roundtrip(display);
    if (found.manager)
        for (Output& output : found.outputs) {
            output.logical = zxdg_output_manager_v1_get_xdg_output(found.manager, output.output);
            zxdg_output_v1_add_listener(output.logical, &kLogicalListener, &output);
        }
    wl_display_roundtrip(display);
    // Each output's scale, and where it lies in the logical layout.
    TWaylandOutputs shown;
    for (Output& output : found.outputs) {
        const int width = output.turned ? output.height : output.width;
        if (output.logicalWidth > 0 && width > 0)
            shown.push_back({.Scale = static_cast<double>(width) / output.logicalWidth,
                             .Left = output.x,
                             .Right = output.x + output.logicalWidth});
        if (output.logical)
            zxdg_output_v1_destroy(output.logical);
        wl_output_destroy(output.output);
    }
    if (found.manager)
        zxdg_output_manager_v1_destroy(found.manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (shown.size() != found.outputs.size())
        return {};
    return shown;
#else
    return {};
#endif
}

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
            if (design_.RoundCloseBox)
                painter.drawEllipse(box);
            else
                painter.drawRect(box);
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
        font.setBold(design_.BoldTitle);
        painter.setFont(font);
        painter.setPen(DesktopColor(palette(), window_->isActiveWindow() ? design_.Title : design_.InactiveTitle));
        // Clear of the close box, on both sides where the title is centred on the window; at the
        // bar's start as far from its edge as the close box is from the other.
        const int clear = closeBox_ ? width() - closeBox_->x() : 0;
        const int margin = closeBox_ ? width() - 1 - closeBox_->geometry().right() : 0;
        const QRect room = rect().adjusted(design_.CentredTitle ? clear : margin, 0, -clear, 0);
        const QString title = window_->windowTitle();
        painter.drawText(room, (design_.CentredTitle ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                         design_.ElidedTitle ? painter.fontMetrics().elidedText(title, Qt::ElideRight, room.width()) : title);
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
        const QPalette& palette = window_->palette();
        const QColor edge = ToQColor(FrameEdge(FromQColor(DesktopColor(palette, design_.Edge)),
                                               FromQColor(DesktopColor(palette, design_.Face))));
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
