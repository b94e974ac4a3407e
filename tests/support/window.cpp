// Test helpers for the main window.
#include "tests/support/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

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
