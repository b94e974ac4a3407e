// Test helpers for the window library and the main window.
#include "tests/support/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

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

std::vector<String> LogLines()
{
    std::vector<String> lines;
    TStrings* log = Form1->Memo1->Lines();
    for (int i = 0; i < log->Count(); ++i)
        lines.push_back(log->Strings(i));
    return lines;
}

void MainWindowTest::SetUp()
{
    boxes_ = new BoxRecorder;
    Application->CreateForm(Form1);
    Form1->Show();
    window_ = TopLevelWidget("Form1");
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
}

void MainWindowTest::TearDown()
{
    delete Form1;
    Form1 = nullptr;
    Screen->SetCursor(crDefault);
    delete boxes_;
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << "a window was left open: " << widget->objectName().toStdString();
}

void MainWindowTest::Click(const char* name)
{
    QTest::mouseClick(Find<QWidget>(name), Qt::LeftButton);
}

void MainWindowTest::SetHostMode(bool on)
{
    auto* box = Find<QCheckBox>("CheckBox1");
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

void MainWindowTest::Convert(const String& input)
{
    Find<QLineEdit>("Edit1")->setText(Q(input));
    Click("Button1");
}
