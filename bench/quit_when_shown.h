// For the start-up programs: ends the event loop once the main window has been painted and the
// loop has nothing left to do, so that a run measures start-up to an idle, shown window.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

// Watches every event from the moment Qt's application exists; `close` runs at the first idle
// moment after the first paint of the window named `window`.
class QuitWhenShown : public QObject {
public:
    QuitWhenShown(const char* window, std::function<void()> close) : window_(window), close_(std::move(close)) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!painted_ && event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window()->objectName() == QLatin1String(window_)) {
            painted_ = true;
            QTimer::singleShot(0, close_);
        }
        return false;
    }

private:
    const char* window_;
    std::function<void()> close_;
    bool painted_ = false;
};
