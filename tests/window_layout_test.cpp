// The main window as designed, scaled to the screen it is shown on: geometry, font, frame, colours,
// position. ctest runs this program on 96-, 120-, 144- and 192-dpi screens, with Qt's own scaling and
// with Qt's scale factor 2.
#include "tests/support/window.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

struct Layout {
    int fontHeight = 0;
    QSize client;
    std::map<std::string, QRect> controls;
};

// The window as designed at each resolution, from the layout file the end-to-end tests read too:
// designed at 120 dpi; at 96, 144 and 192 dpi every value is scaled by 12/15, 18/15 and 24/15,
// rounded to nearest.
std::map<int, Layout> DesignedLayouts()
{
    QFile file(QStringLiteral(KELVARIN_LAYOUT));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::map<int, Layout> layouts;
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    for (auto dpi = all.begin(); dpi != all.end(); ++dpi) {
        const QJsonObject designed = dpi.value().toObject();
        Layout& layout = layouts[dpi.key().toInt()];
        layout.fontHeight = designed[QStringLiteral("font")].toInt();
        const QJsonArray client = designed[QStringLiteral("client")].toArray();
        layout.client = QSize(client[0].toInt(), client[1].toInt());
        const QJsonObject controls = designed[QStringLiteral("controls")].toObject();
        for (auto control = controls.begin(); control != controls.end(); ++control) {
            const QJsonArray r = control.value().toArray();
            layout.controls[control.key().toStdString()] = QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
        }
    }
    return layouts;
}

const std::map<int, Layout> kLayouts = DesignedLayouts();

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
    ASSERT_EQ(layout.controls.size(), 8u) << "the layout file's controls";
    for (const auto& [name, bounds] : layout.controls) {
        SCOPED_TRACE(name);
        QWidget* control = Find<QWidget>(name.c_str());
        EXPECT_EQ(control->geometry(), bounds);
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
