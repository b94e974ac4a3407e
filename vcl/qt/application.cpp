// The Qt side of the application unit: Qt's start on a platform that opens, the application's
// settings, the event loop, the screen's cursor and resolution, and modal boxes.
#include "vcl/peers.h"
#include "vcl/qt/qt.h"
#include "vcl/qt/frame.h"
#include "vcl/qt/wayland.h"
#include "vcl/qt/x11.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QByteArrayList>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPluginLoader>
#include <QScreen>
#include <QStyleHints>
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
#include <QAccessibilityHints>
#endif
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vcl {

namespace {

// What assistive technology is told of the library's windows where Qt would tell it otherwise.
QAccessibleInterface* AccessibleLibraryWidget(const QString&, QObject* object)
{
    for (auto* accessible : {AccessibleForm, AccessibleEdit, AccessibleMemoPart, AccessibleControlPart, AccessibleTitleBar})
        if (QAccessibleInterface* interface = accessible(object))
            return interface;
    return nullptr;
}

// Hands every key that reaches the application to the front while a box lives, once each; the
// box does not see those of its keys that the front takes. Keys are followed as they reach a
// window, before the window hands them to a widget. A key reported to a window that the box
// blocks goes to the box, as the platform hands the keys it reads to the window that has the
// focus then: keys typed while a lookup blocked, read once its box is open (an Enter among them
// closes it), and the release of the key that opened the box, when it comes before the box has
// the keyboard (Qt would drop it, and the front would take the key for held still).
class KeysOfBox : public QObject, public QWindowSystemEventHandler {
public:
    // Follows the keys from the application's start: a screen reader's bridge (Qt's own) takes
    // each key from the window system as it comes and hands a copy on to the window once the
    // screen reader has heard it. A filter installed before the bridge's runs after it, and sees
    // each key once, the bridge's copy where there is one.
    KeysOfBox() { qApp->installEventFilter(this); }
    ~KeysOfBox() override { qApp->removeEventFilter(this); }
    KeysOfBox(const KeysOfBox&) = delete;
    KeysOfBox& operator=(const KeysOfBox&) = delete;

    // The box, and the front's judge of its keys, while it lives.
    class Shown {
    public:
        Shown(KeysOfBox& keys, QWidget* box, const std::function<bool(const TKeyMessage&)>& taken)
            : keys_(keys), previous_(std::exchange(keys.box_, {box, &taken}))
        {
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&keys_);
        }
        ~Shown()
        {
            QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&keys_);
            keys_.box_ = previous_;
        }
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;

    private:
        KeysOfBox& keys_;
        std::pair<QWidget*, const std::function<bool(const TKeyMessage&)>*> previous_;
    };

    // Qt drops, before any filter could see it, a key or a close request the window system reports
    // to a window that a modal box blocks. Its one hook before that is its handler of window-system
    // events. A close request goes to the window as its own close would, for the front to answer
    // (it keeps it until the command that opened the box has ended): made while a lookup blocked,
    // it comes only now, Qt counting it among the user's input, which waited.
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Close && box_.first &&
            AskToCloseIfBlocked(static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window))
            return true;
        if (event->type == QWindowSystemInterfacePrivate::Key && box_.first) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            QWindow* window = key->window ? key->window.data() : QGuiApplication::focusWindow();
            if (BlockedByBox(window))
                key->window = box_.first->windowHandle();
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!box_.first || !object->isWindowType() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        return Taken(KeyMessageOf(event)) && object == box_.first->windowHandle();
    }

private:
    bool Taken(const TKeyMessage& message)
    {
        bool taken = false;
        Dispatch([&] { taken = (*box_.second)(message); });
        return taken;
    }

    std::pair<QWidget*, const std::function<bool(const TKeyMessage&)>*> box_{};
};

// The threads of the application's blocking calls, each kept from its first call, so that a call
// costs a hand-over, not a thread's start; a call made while others run takes a thread of its own.
// Not Qt's thread pool: its bookkeeping makes each hand-over dearer (docs/benchmarks.md).
class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // Starts `call`; then wakes the event loop, which may wait for it.
    std::future<void> Run(const std::function<void()>& call)
    {
        std::packaged_task<void()> task([call, loop = QAbstractEventDispatcher::instance()] {
            call();
            loop->wakeUp();
        });
        std::future<void> done = task.get_future();
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            if (idle_ > 0)
                --idle_;
            else
                threads_.emplace_back([this] { Serve(); });
        }
        wake_.notify_one();
        return done;
    }

private:
    void Serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_)
                return;
            std::packaged_task<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
            ++idle_;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> tasks_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    bool stopping_ = false;
};

// Qt's platform of no display: it shows nothing, and tells the library that no display was reached.
constexpr char kNoDisplayPlatform[] = "minimal";

// Qt's messages while its platform starts, held back until the front says where they go. (Qt takes
// a plain function for its messages, so the messages held are the file's.)
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    heldMessages.push_back({type, context.category, text});
}

class MessagesHeld {
public:
    MessagesHeld() : previous_(qInstallMessageHandler(HoldMessage)) {}
    ~MessagesHeld() { heldMessages.clear(); }
    MessagesHeld(const MessagesHeld&) = delete;
    MessagesHeld& operator=(const MessagesHeld&) = delete;
    // Ends the holding; hands the messages held to where they were going, or drops them.
    void End(bool handOn)
    {
        qInstallMessageHandler(previous_);
        for (const HeldMessage& message : heldMessages)
            if (handOn)
                previous_(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
        heldMessages.clear();
    }

private:
    QtMessageHandler previous_;
};

// The application's door for a change of the desktop's colours: Qt tells the application object
// itself once for each change, beside each widget.
class DesktopColorChanges : public QObject {
public:
    explicit DesktopColorChanges(std::function<void()> changed) : changed_(std::move(changed)) { qApp->installEventFilter(this); }
    ~DesktopColorChanges() override { qApp->removeEventFilter(this); }
    DesktopColorChanges(const DesktopColorChanges&) = delete;
    DesktopColorChanges& operator=(const DesktopColorChanges&) = delete;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == qApp && event->type() == QEvent::ApplicationPaletteChange)
            Dispatch(changed_);
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

// Qt's application object with the arguments it keeps references to for its lifetime: the program's
// path and the platforms to try. No command line of the user's reaches Qt.
struct ApplicationPeer::QtState {
    explicit QtState(const TStartPlan& plan) : platforms(Prepare(plan)) {}
    // Qt reads its scaling from its environment, and its platforms from its arguments, as it starts.
    static QByteArray Prepare(const TStartPlan& plan);
    QByteArray platforms;
    char option[10] = "-platform";
    std::vector<char*> argv{program_invocation_name, option, platforms.data(), nullptr};
    int argc = static_cast<int>(argv.size()) - 1;
    MessagesHeld messages;
    QApplication app{argc, argv.data()};
    // The keys that reach the application while a box is open, followed from the start.
    KeysOfBox keysOfBox;
    // The keys as the window system reports them, once the front follows them.
    std::unique_ptr<WindowSystemKeys> windowSystemKeys;
    // The changes of the desktop's colours, once the front follows them.
    std::unique_ptr<DesktopColorChanges> desktopColorChanges;
    Workers workers;
};

QByteArray ApplicationPeer::QtState::Prepare(const TStartPlan& plan)
{
    if (plan.QtScalingOff) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
    }
    if (plan.FontDpi > 0) {
        qputenv("QT_FONT_DPI", QByteArray::number(plan.FontDpi));
        qunsetenv("QT_SCALE_FACTOR");
    }
    // Qt's own frames are never drawn: on Wayland the compositor frames the windows, or the library
    // does (they are frameless to Qt), or the user has turned frames off. Said before Qt starts, Qt
    // 6.4 does not load EGL and the GPU's driver to ask whether it could draw frames, work that a
    // window drawn in memory never needs and whose driver keeps what it allocates to the end.
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    // Qt's GTK theme loads GTK, whose accessibility bridge would register the program with assistive
    // technology a second time, as an application without windows, beside Qt's own.
    qputenv("NO_AT_BRIDGE", "1");
    QByteArrayList platforms;
    for (const TPlatform platform : plan.Platforms)
        platforms += platform == TPlatform::UsersChoice ? qgetenv("QT_QPA_PLATFORM")
                     : platform == TPlatform::X11       ? QByteArray("xcb")
                     : platform == TPlatform::Wayland   ? QByteArray("wayland")
                                                        : QByteArray(kNoDisplayPlatform);
    return platforms.join(';');
}

namespace {

// The keys of the Qt platform plugins installed where Qt looks for them: the folder
// QT_QPA_PLATFORM_PLUGIN_PATH names, and the platforms folder of each of Qt's library paths
// (QT_PLUGIN_PATH's, Qt's own, the program's folder). Qt knows a plugin by the keys in its
// metadata, read here as Qt reads them, without loading the plugin. Qt's own list
// (QPlatformIntegrationFactory::keys) would make Qt's loader of platforms before the application
// object exists, and the loader would then never look in the program's folder.
QJsonArray InstalledPlatforms()
{
    QStringList folders;
    if (const QString named = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !named.isEmpty())
        folders += named;
    // Before the application object exists, Qt's library paths lack the program's folder.
    QStringList paths = QCoreApplication::libraryPaths();
    paths += QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString& path : paths)
        folders += path + QStringLiteral("/platforms");
    QJsonArray keys;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            const QJsonObject metadata = QPluginLoader(dir.filePath(file)).metaData();
            for (const QJsonValue key : metadata.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
                keys.append(key);
        }
    }
    return keys;
}

} // namespace

TStartEnvironment ApplicationPeer::StartEnvironment()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool isNumber = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&isNumber);
    const bool xNamed = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool waylandNamed = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // Asked only where the answer can matter: a platform the user named is Qt's to find.
    const bool asked = platform.isEmpty() && (xNamed || waylandNamed);
    const QJsonArray installed = asked ? InstalledPlatforms() : QJsonArray();
    return {.UserChosePlatform = !platform.isEmpty(),
            .UsersPlatformIsX = platform.startsWith("xcb"),
            .UsersPlatformIsWayland = platform.startsWith("wayland"),
            .XDisplayNamed = xNamed,
            .WaylandDisplayNamed = waylandNamed,
            .UserSetQtScaling = qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"),
            .ScaleFactor = isNumber && factor > 0 ? factor : 0,
            .FontDpi = std::max(0, qEnvironmentVariableIntValue("QT_FONT_DPI")),
            .FramesTurnedOff = qEnvironmentVariableIntValue("QT_WAYLAND_DISABLE_WINDOWDECORATION") != 0,
            .XPlatformMissing = asked && xNamed && !installed.contains(QStringLiteral("xcb")),
            .WaylandPlatformMissing = asked && waylandNamed && !installed.contains(QStringLiteral("wayland"))};
}

int ApplicationPeer::DisplayResolution()
{
    return XResourceDpi();
}

TWaylandOutputs ApplicationPeer::WaylandOutputs()
{
    return ReadWaylandOutputs();
}

int ApplicationPeer::XScreenWidth()
{
    return vcl::XScreenWidth();
}

ApplicationPeer::ApplicationPeer(const TStartPlan& plan) : qt_(std::make_unique<QtState>(plan))
{
    // Qt does not end the event loop on its own when windows close: the front decides.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QAccessible::installFactory(AccessibleLibraryWidget);
    InstallFocusNews();
}

ApplicationPeer::~ApplicationPeer()
{
    RemoveFocusNews();
    QAccessible::removeFactory(AccessibleLibraryWidget);
}

void ApplicationPeer::EndHoldingStartMessages(bool handOn)
{
    qt_->messages.End(handOn);
}

bool ApplicationPeer::AskForRepeatsAsPresses()
{
    return vcl::AskForRepeatsAsPresses();
}

void ApplicationPeer::FollowKeys(std::function<void(unsigned code, bool pressed, unsigned long time)> report)
{
    qt_->windowSystemKeys = std::make_unique<WindowSystemKeys>(std::move(report));
}

void ApplicationPeer::FollowDesktopColors(std::function<void()> changed)
{
    qt_->desktopColorChanges = std::make_unique<DesktopColorChanges>(std::move(changed));
}

bool ApplicationPeer::ReachedDisplay() const
{
    return QGuiApplication::platformName() != QLatin1String(kNoDisplayPlatform) ||
           qEnvironmentVariable("QT_QPA_PLATFORM").split(u';').contains(QLatin1String(kNoDisplayPlatform));
}

String ApplicationPeer::Name() const { return FromQ(QCoreApplication::applicationName()); }
void ApplicationPeer::SetName(const String& name) { QCoreApplication::setApplicationName(ToQ(name)); }
void ApplicationPeer::SetDesktopFileName(const String& name) { QGuiApplication::setDesktopFileName(ToQ(name)); }

void ApplicationPeer::SetWindowIcon(const std::vector<TIconImage>& images)
{
    QIcon icon;
    for (const TIconImage& image : images) {
        if (image.Width <= 0 || image.Height <= 0 ||
            image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
            continue;
        // Qt's image over the pixels where they are, copied once, into the pixmap.
        const QImage pixels(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width, image.Height,
                            image.Width * 4, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    QApplication::setWindowIcon(icon);
}

bool ApplicationPeer::HasFontFamily(const String& family) const
{
    // Among the families installed, by name: Qt's hasFamily would ask fontconfig for the name's
    // aliases too, and take a face that fontconfig maps to another for installed.
    return QFontDatabase::families().contains(ToQ(family), Qt::CaseInsensitive);
}

void ApplicationPeer::SetInterfaceFontFamily(const String& family)
{
    QFont font = QApplication::font();
    font.setFamily(ToQ(family));
    QApplication::setFont(font);
}

bool ApplicationPeer::LoadQtTranslation(const String& language)
{
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_") + ToQ(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

unsigned long ApplicationPeer::DoubleClickTime() const
{
    return static_cast<unsigned long>(std::max(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
}

int ApplicationPeer::DragDistance() const { return QGuiApplication::styleHints()->startDragDistance(); }

void ApplicationPeer::Run()
{
    QApplication::exec();
    // Qt's accessibility bridge holds a copy of each key until the screen reader has answered for
    // it (within 100 ms), and its end frees none it still holds (Qt 6.4 to 6.11): a program that
    // ends on a key (the Enter that closes a box) would lose one. Its answers are waited for here.
    if (!QAccessible::isActive())
        return;
    const QDeadlineTimer answered(150);
    QTimer::singleShot(answered.remainingTime(), qApp, [] {});
    while (!answered.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}
void ApplicationPeer::Quit() { QCoreApplication::exit(0); }

void ApplicationPeer::ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FlushWindowSystem();
}

std::future<void> ApplicationPeer::RunOnWorker(const std::function<void()>& call)
{
    return qt_->workers.Run(call);
}

void ApplicationPeer::HandleWindowSystemEventsUntil(const std::future<void>& done)
{
    // Not an event loop of its own: one returns at once once the application has quit.
    while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void ApplicationPeer::ShowCursor(TCursor cursor)
{
    // Qt keeps a stack of override cursors; the library's cursor is one value: one entry at most.
    if (cursor == crDefault) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor shape(cursor == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
    FlushWindowSystem();
}

bool ApplicationPeer::QtContrastPreferenceHigh() const
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    return QGuiApplication::styleHints()->accessibility()->contrastPreference() == Qt::ContrastPreference::HighContrast;
#else
    return false;
#endif
}

std::string ApplicationPeer::DesktopSettings() const
{
    return XDesktopSettings();
}

int ApplicationPeer::LogicalDotsPerInch() const
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

bool ApplicationPeer::OnWayland() const
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool ApplicationPeer::CompositorDrawsFrames() const
{
    return vcl::CompositorDrawsFrames();
}

bool ApplicationPeer::AlertsSpokenByDescription() const
{
    return QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
}

void ApplicationPeer::ShowMessageBox(const TBoxDesign& design, const std::function<String(const String&)>& okCaption,
                                     const std::function<bool(const TKeyMessage&)>& keyTaken)
{
    QMessageBox box(design.Icon == TBoxIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ToQ(design.Caption),
                    ToQ(design.Text), QMessageBox::Ok, design.Owner ? design.Owner->Widget() : nullptr);
    // Text is data, never markup.
    box.setTextFormat(Qt::PlainText);
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ok->setText(ToQ(okCaption(FromQ(ok->text()))));
    // The platform's OK button is its caption alone; styles that give dialog buttons icons (Qt's
    // own on X) would put one on it.
    ok->setIcon(QIcon());
    if (!design.Description.empty())
        box.setAccessibleDescription(ToQ(design.Description));
    box.setWindowModality(Qt::ApplicationModal);
    // After the modality, which sets the box's window flags anew.
    if (design.Bar)
        DrawFrame(&box, *design.Bar);
    KeysOfBox::Shown keys(qt_->keysOfBox, &box, keyTaken);
    box.exec();
}

} // namespace vcl
