// The Qt side of the forms unit: the form's window, its frame, place, caption and font.
#include "vcl/peers.h"
#include "vcl/qt/qt.h"
#include "vcl/qt/frame.h"
#include "vcl/qt/x11.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>

namespace vcl {

namespace {

// The form's window, known by its class to what assistive technology is told of it.
class FormWidget : public QWidget {};

} // namespace

QAccessibleInterface* AccessibleForm(QObject* object)
{
    // Qt takes a plain top-level widget for a client area ("filler" to a screen reader): the form's
    // window is announced as a window, named by its caption.
    if (auto* form = dynamic_cast<FormWidget*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

bool AskToCloseIfBlocked(QWindow* window)
{
    if (!BlockedByBox(window))
        return false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window) {
            QCloseEvent close;
            QCoreApplication::sendEvent(widget, &close);
            return true;
        }
    return false;
}

FormPeer::FormPeer(TForm& front) : ControlPeer(front, new FormWidget) {}

bool FormPeer::Translate(QEvent* event)
{
    auto& front = static_cast<TForm&>(front_);
    switch (event->type()) {
    case QEvent::Close: {
        bool closes = false;
        Dispatch([&] { closes = Fronts::CloseRequested(front); });
        event->setAccepted(closes);
        return true;
    }
    case QEvent::ActivationChange:
        if (!widget_->isActiveWindow())
            Dispatch([&] { Fronts::Deactivated(front); });
        return false;
    default:
        return ControlPeer::Translate(event);
    }
}

String FormPeer::Text() const { return FromQ(widget_->windowTitle()); }
void FormPeer::SetText(const String& text) { widget_->setWindowTitle(ToQ(text)); }

QPoint ClientArea::Origin() const
{
    return window_->contentsRect().topLeft();
}

QSize ClientArea::Size() const
{
    return window_->contentsRect().size();
}

QSize ClientArea::WindowSizeFor(const QSize& client) const
{
    return client.grownBy(window_->contentsMargins());
}

void ClientArea::SetFrame(const QMargins& frame, const QWidget* bar)
{
    const QMargins margins = window_->contentsMargins();
    if (frame == margins)
        return;
    window_->setContentsMargins(frame);
    if (window_->layout())
        return;
    const QPoint shift(frame.left() - margins.left(), frame.top() - margins.top());
    for (QObject* child : window_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != bar && !widget->isWindow())
            widget->move(widget->pos() + shift);
    }
    const QSize size = window_->size() + QSize(frame.left() + frame.right() - margins.left() - margins.right(),
                                               frame.top() + frame.bottom() - margins.top() - margins.bottom());
    if (window_->minimumSize() == window_->maximumSize())
        window_->setFixedSize(size);
    else
        window_->resize(size);
}

TRect FormPeer::Bounds() const
{
    const QSize client = ClientArea(widget_).Size();
    return {widget_->x(), widget_->y(), client.width(), client.height()};
}

void FormPeer::SetClientSize(int width, int height, bool fixed)
{
    // The window holds the client area and the title bar that the library may draw above it.
    const QSize size = ClientArea(widget_).WindowSizeFor(QSize(width, height));
    if (fixed) {
        widget_->setFixedSize(size);
        return;
    }
    widget_->setMinimumSize(0, 0);
    widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget_->resize(size);
}

void FormPeer::Place(int left, int top)
{
    // Qt's own positions are in its device-independent pixels, which a device pixel ratio such as
    // 1.25 or 2 turns into other screen pixels, or cannot reach at all (159 / 2): Qt is given the
    // nearest, which it keeps and shows the window at (and, given before the window exists, takes
    // for the frame's: X's north-west gravity); the window system's window is placed exactly.
    const qreal ratio = widget_->devicePixelRatioF();
    widget_->move(qRound(left / ratio), qRound(top / ratio));
    widget_->winId();
    QPlatformWindow* window = widget_->windowHandle()->handle();
    QRect geometry = window->geometry();
    geometry.moveTopLeft(QPoint(left, top));
    window->setGeometry(geometry);
}

TRect FormPeer::WorkAreaAt(int left, int top) const
{
    // In screen pixels: the platform's screens, as Qt's own are in its device-independent ones.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto holding = std::find_if(screens.begin(), screens.end(),
                                      [&](QScreen* screen) { return screen->handle()->geometry().contains(left, top); });
    QScreen* screen = holding != screens.end() ? *holding : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->handle()->availableGeometry() : QRect();
    return {area.x(), area.y(), area.width(), area.height()};
}

TRect FormPeer::WindowExtent() const
{
    const qreal ratio = widget_->devicePixelRatioF();
    return {0, 0, qRound(widget_->width() * ratio), qRound(widget_->height() * ratio)};
}

TFrameExtents FormPeer::FrameExtents()
{
    return WindowManagersFrame(widget_);
}

bool FormPeer::Shown() const { return widget_->isVisible(); }

void FormPeer::SetIconText(const String& text) { widget_->setWindowIconText(ToQ(text)); }

void FormPeer::SetFrame(const TFrame& frame)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame.CloseBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frame.MinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (frame.MaximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    widget_->setWindowFlags(flags);
    if (frame.DrawnBar)
        DrawFrame(widget_, *frame.DrawnBar);
}

void FormPeer::SetFont(const String& family, int pixels)
{
    QFont font = widget_->font();
    if (!family.empty())
        font.setFamily(ToQ(family));
    if (pixels > 0)
        font.setPixelSize(pixels);
    widget_->setFont(font);
}

void FormPeer::Show()
{
    widget_->winId(); // the window system's window, before it is mapped
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    NameDesktopEntry(widget_);
#endif
    widget_->show();
}

void FormPeer::Close() { widget_->close(); }

bool FormPeer::IsActive() const { return widget_->isActiveWindow(); }

} // namespace vcl
