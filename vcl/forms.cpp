// The application and screen objects of the class library.
#include "vcl/forms.h"

#include "vcl/peers.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>

#include <cerrno>
#include <utility>

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// Qt's application object with the arguments it keeps references to for its lifetime. It is given
// the program's path alone: the program reads no command line, so no switch reaches Qt either.
struct TApplication::QtState {
    int argc = 1;
    char* argv[2] = {program_invocation_name, nullptr};
    QApplication app{argc, argv};
};

namespace {

int ShowRealMessageBox(const TMessageBoxRequest& request)
{
    const QMessageBox::Icon icon = (request.Flags & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon;
    QWidget* parent = QApplication::activeWindow();
    if (!parent && Application->MainForm())
        parent = Application->MainForm()->Peer().Widget();
    QMessageBox box(icon, vcl::ToQString(request.Caption), vcl::ToQString(request.Text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
}

} // namespace

TApplication::TApplication()
{
    Application = this;
}

TApplication::~TApplication()
{
    while (!forms_.empty())
        delete forms_.back();
    qt_.reset();
    Application = nullptr;
}

void TApplication::Initialize()
{
    if (qt_)
        return;
    qt_ = std::make_unique<QtState>();
    // The library ends the application when its main form closes, whatever other windows are open.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The program's desktop entry and icon are named after its binary. The icon is the program's
    // own, from the share/ folder beside bin/ (an installed tree or the build tree). Only its small
    // PNG sizes are loaded, as PNG by name: a window icon is shown small, and letting Qt guess the
    // format would load every image plugin, the SVG renderer among them, at each start.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QGuiApplication::setDesktopFileName(name);
    const QString icons = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor/%1x%1/apps/") +
                          name + QStringLiteral(".png");
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        if (!QFileInfo::exists(icons.arg(size)))
            continue;
        QImageReader reader(icons.arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    QApplication::setWindowIcon(icon);

    // Windows font families that forms name, mapped to faces that show the same scripts here: the
    // proportional Japanese gothic first, then other Japanese faces that may be installed.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                QStringLiteral("TakaoPGothic")});
}

String TApplication::Title() const
{
    return vcl::FromQString(QCoreApplication::applicationName());
}

void TApplication::SetTitle(const String& title)
{
    QCoreApplication::setApplicationName(vcl::ToQString(title));
}

void TApplication::AddForm(TForm* form)
{
    forms_.push_back(form);
    if (!mainForm_)
        mainForm_ = form;
    form->AfterConstruction();
}

void TApplication::RemoveForm(TForm* form)
{
    std::erase(forms_, form);
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    mainForm_->Show();
    if (!terminated_)
        QApplication::exec();
}

void TApplication::Terminate()
{
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    vcl::FlushWindowSystem();
}

int TApplication::MessageBox(const String& text, const String& caption, int flags)
{
    const TMessageBoxRequest request{text, caption, flags};
    return seam_ ? seam_(request) : ShowRealMessageBox(request);
}

void TApplication::ShowException(const Exception& exception)
{
    MessageBox(exception.Message(), Title(), MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(const Exception& exception)
{
    ShowException(exception);
}

TMessageBoxSeam TApplication::SetMessageBoxSeam(TMessageBoxSeam seam)
{
    return std::exchange(seam_, std::move(seam));
}

TScreen::TScreen()
{
    Screen = this;
}

TScreen::~TScreen()
{
    SetCursor(crDefault);
    Screen = nullptr;
}

int TScreen::PixelsPerInch() const
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    const bool overriding = cursor_ != crDefault;
    cursor_ = cursor;
    if (cursor == crDefault) {
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor shape(cursor == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (overriding)
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
    vcl::FlushWindowSystem();
}
