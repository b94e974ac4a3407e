// Test helpers for the class library, and for programs made with it.
#include "vcl/tests/support.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Writes the offscreen platform's screen configuration and returns the platform name that uses it.
std::string OffscreenPlatform(const std::string& screen)
{
    if (screen.empty())
        return "offscreen";
    const std::string dpi = screen.substr(0, screen.find_first_of("-x"));
    if (screen.ends_with("-qt-scaled"))
        setenv("QT_ENABLE_HIGHDPI_SCALING", "1", 1);
    if (const auto times = screen.find('x'); times != std::string::npos)
        setenv("QT_SCALE_FACTOR", screen.substr(times + 1).c_str(), 1);
    const auto path = std::filesystem::temp_directory_path() / ("vcl-test-screen-" + screen + ".json");
    std::ofstream(path) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1600, "height": 1000, )"
                        << R"("logicalDpi": )" << dpi << R"(, "logicalBaseDpi": 96}]})";
    return "offscreen:configfile=" + path.string();
}

// The application and screen objects of the run, as a program's main has them.
std::optional<TApplication> application;
std::optional<TScreen> screen;

} // namespace

void StartTestApplication(int& argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Chosen here, not by the caller: test discovery runs the test program without ctest's environment.
    const char* asked = std::getenv("VCL_TEST_SCREEN");
    // Nothing of the desktop session the tests are started from: its theme, style and colour
    // scheme, its input method, its choices for Qt's scaling.
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "XDG_CURRENT_DESKTOP",
                             "KDE_SESSION_VERSION", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI"})
        unsetenv(name);
    setenv("QT_QPA_PLATFORM", OffscreenPlatform(asked ? asked : "").c_str(), 1);
    // Death tests run in a fresh copy of the test program rather than a fork of one that has Qt running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    application.emplace();
    screen.emplace();
}

int RunTestsAndEnd()
{
    const int result = RUN_ALL_TESTS();
    screen.reset();
    application.reset();
    return result;
}

void ExitTestProgram(int code)
{
    screen.reset();
    application.reset();
    std::exit(code);
}

BoxRecorder::BoxRecorder()
{
    previous_ = Application->SetMessageBoxSeam([this](const TMessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
}

BoxRecorder::~BoxRecorder()
{
    Application->SetMessageBoxSeam(previous_);
}

QString Q(const String& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

String W(const QString& text)
{
    return String(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

String W(const char* utf8)
{
    return W(QString::fromUtf8(utf8));
}

QWidget* TopLevelWidget(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

void Activate(QWidget* window)
{
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}

namespace {
QString KeyText(Qt::Key key)
{
    return key == Qt::Key_Space ? QStringLiteral(" ") : key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r");
}
} // namespace

void HandOnKey(QWidget* widget, Qt::Key key, QEvent::Type type)
{
    QCoreApplication::postEvent(widget->window()->windowHandle(), new QKeyEvent(type, key, Qt::NoModifier, KeyText(key)));
    QCoreApplication::sendPostedEvents();
}

void SendKey(QWidget* widget, Qt::Key key, QEvent::Type type, unsigned long time, Qt::KeyboardModifiers modifiers,
             bool autoRepeat)
{
    // As the window system reports a key: to the window, which hands it to its focused widget.
    if (widget->window()->focusWidget() != widget)
        widget->setFocus();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        widget->window()->windowHandle(), time, type, key, modifiers, KeyText(key), autoRepeat);
    QWindowSystemInterface::flushWindowSystemEvents();
}

void QueueTyping(QWidget* widget, const QString& text)
{
    for (const QChar character : text)
        QueueKey(widget, static_cast<Qt::Key>(character.toUpper().unicode()), QString(character));
}

void QueueKey(QWidget* widget, Qt::Key key, const QString& text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            widget->window()->windowHandle(), type, key, Qt::NoModifier, text);
}

void QueueCloseRequest(QWidget* window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window->windowHandle());
}

AnswerBoxes::AnswerBoxes(std::function<void(QWidget* box)> answer) : answer_(std::move(answer)), timer_(new QTimer)
{
    // Polled: a modal box runs its own event loop, in which timers fire.
    QObject::connect(timer_, &QTimer::timeout, [this] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == answered_)
            return;
        if (answering_) { // opened by the answer itself
            ADD_FAILURE() << "a box opened while another was answered: " << box->windowTitle().toStdString();
            box->close();
            return;
        }
        // As a user answers it: once it has the keyboard (a slow run shows it a moment before).
        if (!box->isActiveWindow() || !QApplication::focusWidget())
            return;
        answered_ = box;
        answering_ = true;
        answer_(box);
        answering_ = false;
        if (answered_ && QApplication::activeModalWidget() == answered_) {
            ADD_FAILURE() << "a box was left open: " << box->windowTitle().toStdString();
            answered_->close();
        }
    });
    timer_->start(10);
}

AnswerBoxes::~AnswerBoxes()
{
    delete timer_;
}

Qt::CursorShape ShownCursorShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor;
}

