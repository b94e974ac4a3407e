// What the units of the library's Qt side share: text and colour conversions, key messages, and
// the hooks each unit gives the application's start (focus news and accessible interfaces).
#pragma once

#include "vcl/plumbing.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <QWindow>

class QAccessibleInterface;
class QPainter;
class QRect;
class QStyle;

namespace vcl {

// Wide text and Qt's text are both UTF-16: the code units pass unchanged, lone surrogates included.
inline QString ToQ(const String& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline String FromQ(const QString& text)
{
    return String(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

inline QColor ToQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A colour of the library's as `palette` shows it: a fixed colour as it is, one of the desktop's by
// its role in Qt's palette (controls.cpp).
QColor DesktopColor(const QPalette& palette, TColor color);

inline TColor FromQColor(const QColor& color)
{
    return color.red() | color.green() << 8 | color.blue() << 16;
}

// Whether the application's modal box blocks `window`: the box is application-modal, so every window
// but the box and its own is blocked while it shows.
inline bool BlockedByBox(const QWindow* window)
{
    const QWindow* box = QGuiApplication::modalWindow();
    return box && window && window != box && !box->isAncestorOf(window, QWindow::IncludeTransients);
}

// Where a modal box blocks `window`, asks its widget to close as the window manager's request does,
// with its close event alone (forms.cpp), and returns true: the form's window reports it to the
// front. Not QWidget::close, which in Qt 6.8 and later (not 6.4) goes through the window system's
// close, the very request the box blocks.
bool AskToCloseIfBlocked(QWindow* window);

// A window's client area, below the title bar that the library may draw on it (forms.cpp): where
// the positions of the controls inside start, and how the window's size follows from the client
// area's. The window's contents margins hold the bar, and only this class sets or reads them.
class ClientArea {
public:
    explicit ClientArea(QWidget* window) : window_(window) {}
    QPoint Origin() const;
    QSize Size() const;
    // The window's size for a client area of this size.
    QSize WindowSizeFor(const QSize& client) const;
    // Puts the client area inside a frame of the library's, `frame` pixels from the window's edges
    // (the title bar, `bar`, in the top one), keeping its size: what it holds moves with it (a
    // layout places its widgets itself), and the window grows or shrinks by the difference.
    void SetFrame(const QMargins& frame, const QWidget* bar);

private:
    QWidget* window_;
};

// The style of the controls on `form` (style.cpp): made with the form's first control, owned by the form.
QStyle* ControlStyleOf(QWidget* form);
// The width of the lines the library draws (a control's focus, a frame's edge) on `widget`'s
// screen: a pixel at 96 dpi, more on denser screens, so that a line reads however fine the pixels
// (style.cpp).
int LineWidth(const QWidget* widget);
// A rectangle's edge, `width` pixels wide inside it: four filled strips, the pixels a pen of that
// width would draw, at a fraction of a pen's cost (Qt strokes a pen's rectangle as a path).
void Outline(QPainter* painter, const QRect& rect, const QColor& color, int width);

// A peer's widget as the Qt class it was created as.
template <class Widget>
Widget* As(QWidget* widget)
{
    return static_cast<Widget*>(widget);
}

// A key as the library's key message; a key the library has no code for has key 0 (controls.cpp).
TKeyMessage KeyMessageOf(const QEvent* event);

// What assistive technology hears of the focus and of the text of the control it comes to
// (controls.cpp): installed for the application's life.
void InstallFocusNews();
void RemoveFocusNews();

// The accessible interface of one of a unit's widgets where Qt's own would tell assistive
// technology otherwise; null for any other object. The application installs them together. These
// (and the focus news above) stay on the Qt side: Qt's factory of interfaces and its handler of
// updates are its only hooks, and they mend how Qt tells its own widgets, deciding nothing a
// program could ask otherwise.
QAccessibleInterface* AccessibleControlPart(QObject* object); // controls.cpp
QAccessibleInterface* AccessibleEdit(QObject* object);        // edits.cpp
QAccessibleInterface* AccessibleMemoPart(QObject* object);    // memo.cpp
QAccessibleInterface* AccessibleForm(QObject* object);        // forms.cpp

} // namespace vcl
