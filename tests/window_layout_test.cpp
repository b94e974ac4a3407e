// The main window as designed, scaled to the screen it is shown on: geometry, font, frame, colours,
// position. ctest runs this program on 96-, 120-, 144- and 192-dpi screens, with Qt's own scaling and
// with Qt's scale factor 2.
#include "tests/support/window.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <string>

namespace {

struct Bounds {
    int left, top, width, height;
};

struct Layout {
    int fontHeight;
    QSize client;
    std::map<std::string, Bounds> controls;
};

// Designed at 120 dpi; at 96, 144 and 192 dpi every value is scaled by 12/15, 18/15 and 24/15,
// rounded to nearest.
const std::map<int, Layout> kLayouts = {
    {120,
     {15,
      {610, 234},
      {{"Label1", {8, 16, 64, 15}},
       {"Edit1", {80, 16, 161, 23}},
       {"Button1", {256, 16, 75, 25}},
       {"Memo1", {8, 56, 593, 129}},
       {"Button3", {504, 200, 89, 25}},
       {"Edit3", {344, 16, 257, 23}},
       {"Button4", {376, 200, 75, 25}},
       {"CheckBox1", {8, 191, 97, 17}}}}},
    {96,
     {12,
      {488, 187},
      {{"Label1", {6, 13, 51, 12}},
       {"Edit1", {64, 13, 129, 18}},
       {"Button1", {205, 13, 60, 20}},
       {"Memo1", {6, 45, 474, 103}},
       {"Button3", {403, 160, 71, 20}},
       {"Edit3", {275, 13, 206, 18}},
       {"Button4", {301, 160, 60, 20}},
       {"CheckBox1", {6, 153, 78, 14}}}}},
    {144,
     {18,
      {732, 281},
      {{"Label1", {10, 19, 77, 18}},
       {"Edit1", {96, 19, 193, 28}},
       {"Button1", {307, 19, 90, 30}},
       {"Memo1", {10, 67, 712, 155}},
       {"Button3", {605, 240, 107, 30}},
       {"Edit3", {413, 19, 308, 28}},
       {"Button4", {451, 240, 90, 30}},
       {"CheckBox1", {10, 229, 116, 20}}}}},
    {192,
     {24,
      {976, 374},
      {{"Label1", {13, 26, 102, 24}},
       {"Edit1", {128, 26, 258, 37}},
       {"Button1", {410, 26, 120, 40}},
       {"Memo1", {13, 90, 949, 206}},
       {"Button3", {806, 320, 142, 40}},
       {"Edit3", {550, 26, 411, 37}},
       {"Button4", {602, 320, 120, 40}},
       {"CheckBox1", {13, 306, 155, 27}}}}},
};

using WindowLayoutTest = MainWindowTest;

TEST_F(WindowLayoutTest, GeometryAndFontAreTheDesignScaledToTheScreen)
{
    const int ppi = Screen->PixelsPerInch();
    ASSERT_TRUE(kLayouts.contains(ppi)) << "no layout for " << ppi << " dpi";
    // The screen is the one this run asked for: its dots per inch, times Qt's scale factor.
    const std::string asked = std::getenv("VCL_TEST_SCREEN") ? std::getenv("VCL_TEST_SCREEN") : "96";
    const auto times = asked.find('x');
    const int factor = times == std::string::npos ? 1 : std::stoi(asked.substr(times + 1));
    EXPECT_EQ(qRound(ppi * window_->devicePixelRatioF()), std::stoi(asked) * factor);
    const Layout& layout = kLayouts.at(ppi);

    EXPECT_EQ(window_->size(), layout.client);
    for (const auto& [name, bounds] : layout.controls) {
        SCOPED_TRACE(name);
        QWidget* control = Find<QWidget>(name.c_str());
        EXPECT_EQ(control->geometry(), QRect(bounds.left, bounds.top, bounds.width, bounds.height));
        EXPECT_EQ(control->font().pixelSize(), layout.fontHeight);
        EXPECT_EQ(QFontInfo(control->font()).family(), QStringLiteral("IPAPGothic"));
    }

    // On the screen itself the window measures the designed size times the screen's dots per inch
    // over 120, whether Qt reaches that by logical dots per inch or by device pixel ratio.
    const double ratio = window_->devicePixelRatioF();
    const double physicalScale = ppi * ratio / 120.0;
    EXPECT_NEAR(window_->width() * ratio, 610 * physicalScale, 1.0);
    EXPECT_NEAR(window_->height() * ratio, 234 * physicalScale, 1.0);
}

TEST_F(WindowLayoutTest, FixedDialogFrameWithCloseBoxOnly)
{
    EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("Kelvarin  Vesk Ver 1.03    2011.5.29"));
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window_->minimumSize(), window_->size());
    EXPECT_EQ(window_->maximumSize(), window_->size());
}

TEST_F(WindowLayoutTest, PlacedInScreenPixels)
{
    // Where the window system is asked to put the window's frame, in the screen's pixels, whatever
    // Qt's device pixel ratio (1, 1.25, 2).
    const QPlatformWindow* window = window_->windowHandle()->handle();
    const QMargins frame = window->frameMargins();
    EXPECT_EQ(window->geometry().topLeft() - QPoint(frame.left(), frame.top()), QPoint(228, 159));
}

// The check box as the platform's, in every style Qt may pick on the desktop that is installed: a
// click anywhere on it toggles it, assistive technology finds all of it, and its square fits inside
// it, centred, unclipped.
TEST_F(WindowLayoutTest, CheckBoxIsThePlatformsInEveryStyle)
{
    const QString desktopStyle = QApplication::style()->name();
    for (const QString& name : QStyleFactory::keys()) {
        if (!QStringList{"Fusion", "Breeze", "Windows"}.contains(name, Qt::CaseInsensitive))
            continue;
        SCOPED_TRACE(name.toStdString());
        QApplication::setStyle(name);
        delete Form1;
        Application->CreateForm(Form1);
        Form1->Show();
        window_ = TopLevelWidget("Form1");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        auto* box = Find<QCheckBox>("CheckBox1");

        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() / 2));
        EXPECT_TRUE(box->isChecked()) << "a click right of the caption";
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() - 1));
        EXPECT_FALSE(box->isChecked()) << "a click in the bottom right corner";

        const QRect extents = QAccessible::queryAccessibleInterface(box)->rect();
        EXPECT_EQ(extents, QRect(box->mapToGlobal(QPoint(0, 0)), box->size())) << "the control's bounds";

        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        EXPECT_GE(square.top(), 1);
        EXPECT_LE(square.bottom(), box->height() - 2);
        EXPECT_LE(std::abs(square.top() - (box->height() - 1 - square.bottom())), 1) << "centred";
        // Drawn inside its place: the rows above and below it show the face alone (the face's
        // colour, give or take the blending of the square's edge), and the square shows.
        const QImage image = box->grab().toImage();
        const QColor face = box->palette().color(box->backgroundRole());
        const auto distance = [&](int x, int y) {
            const QColor pixel = image.pixelColor(x, y);
            return std::max({std::abs(pixel.red() - face.red()), std::abs(pixel.green() - face.green()),
                             std::abs(pixel.blue() - face.blue())});
        };
        int drawn = 0;
        for (int x = square.left(); x <= square.right(); ++x) {
            EXPECT_LE(distance(x, 0), 8) << "the top row at " << x;
            EXPECT_LE(distance(x, image.height() - 1), 8) << "the bottom row at " << x;
            for (int y = square.top(); y <= square.bottom(); ++y)
                drawn = std::max(drawn, distance(x, y));
        }
        // As strong as the style draws its own square, alone at its own size (some styles draw an
        // unchecked square faintly), give or take the blending of a square drawn smaller.
        const int side = QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, box);
        QImage own(side, side, QImage::Format_ARGB32);
        own.fill(face);
        QPainter painter(&own);
        QStyleOptionButton alone = option;
        alone.rect = own.rect();
        alone.state |= QStyle::State_Off;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &alone, &painter, box);
        painter.end();
        int strongest = 0;
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) {
                const QColor pixel = own.pixelColor(x, y);
                strongest = std::max({strongest, std::abs(pixel.red() - face.red()), std::abs(pixel.green() - face.green()),
                                      std::abs(pixel.blue() - face.blue())});
            }
        EXPECT_GT(strongest, 0) << "the style draws a square";
        EXPECT_GE(drawn, strongest / 2) << "the square is drawn (the style's own reaches " << strongest << ")";
    }
    QApplication::setStyle(desktopStyle);
}

TEST_F(WindowLayoutTest, LabelIsYellowOnTheButtonFace)
{
    const QImage label = Find<QLabel>("Label1")->grab().toImage();
    EXPECT_EQ(label.pixelColor(label.width() - 1, label.height() - 1), QColor(Qt::yellow));
    const QImage window = window_->grab().toImage();
    const qreal ratio = window.devicePixelRatio();
    EXPECT_EQ(window.pixelColor(qRound(2 * ratio), qRound((window_->height() - 2) * ratio)),
              window_->palette().color(QPalette::Button));
}

} // namespace
