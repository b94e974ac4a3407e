// Shared test helpers.
#include "tests/support.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <fstream>

bool TestResolverPresent()
{
    std::ifstream resolv("/etc/resolv.conf");
    std::string marker;
    std::getline(resolv, marker);
    if (marker != "# kelvarin test resolver")
        return false;
    for (std::string line; std::getline(resolv, line);)
        if (line.starts_with("nameserver") && line != "nameserver 127.0.0.1")
            return false;
    std::ifstream nsswitch("/etc/nsswitch.conf");
    std::string hosts;
    std::getline(nsswitch, hosts);
    return hosts == "hosts: files dns";
}

bool RunningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

String FixtureName(std::size_t length)
{
    const String suffix = u".kelvarin.test";
    String body;
    for (std::size_t i = 0; i < length - suffix.size(); ++i)
        body += (i + 1) % 63 == 0 ? u'.' : u'a';
    return body + suffix;
}

std::vector<std::string> ResolverQueries()
{
    std::vector<std::string> queries;
    const char* path = std::getenv("KELVARIN_TEST_RESOLVER_LOG");
    if (!path)
        return queries;
    std::ifstream log(path);
    for (std::string line; std::getline(log, line);) {
        const auto at = line.find("query[");
        if (at != std::string::npos)
            queries.push_back(line.substr(at));
    }
    return queries;
}

namespace {

void ControlResolver(const char* action)
{
    const std::string command = std::string(KELVARIN_SOURCE_DIR "/scripts/test-resolver --server ") + action;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace

StoppedResolver::StoppedResolver()
{
    ControlResolver("stop");
}

StoppedResolver::~StoppedResolver()
{
    ControlResolver("start");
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

void MainWindowTest::Type(const char* editName, const String& text)
{
    auto* edit = Find<QLineEdit>(editName);
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, Q(text));
}
