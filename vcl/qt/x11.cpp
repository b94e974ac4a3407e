// The X-specific part of the library's Qt side: requests to the X server beside Qt's own.
#include "vcl/qt/x11.h"
#include "vcl/qt/qt.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>

// Talking to the X server beside Qt needs Qt's xcb platform and the xcb headers; without either
// there is no X server to talk to.
#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>) && __has_include(<xcb/xkb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// xkb.h names a field "explicit", a word of C++: renamed while it is read (Clang warns of that).
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#ifdef __clang__
#pragma clang diagnostic pop
#endif
#define VCL_HAS_XCB 1
#endif

namespace vcl {

namespace {

// Qt's own connection to the X server, or null on another platform.
#ifdef VCL_HAS_XCB
xcb_connection_t* XConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atoms of `names`, asked for together: one round trip to the server, not one for each.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* connection, const char* const (&names)[N])
{
    std::array<xcb_intern_atom_cookie_t, N> cookies;
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms;
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    return atoms;
}
#endif

} // namespace

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
void NameDesktopEntry(QWidget* window)
{
#ifdef VCL_HAS_XCB
    xcb_connection_t* connection = XConnection();
    const QByteArray entry = QGuiApplication::desktopFileName().toUtf8();
    if (!connection || entry.isEmpty())
        return;
    const auto atoms = Atoms(connection, {"UTF8_STRING", "_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"});
    for (const xcb_atom_t property : {atoms[1], atoms[2]})
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), property,
                            atoms[0], 8, static_cast<uint32_t>(entry.size()), entry.constData());
#else
    Q_UNUSED(window);
#endif
}
#endif

TFrameExtents WindowManagersFrame(QWidget* window)
{
#ifdef VCL_HAS_XCB
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return {};
    const auto atoms = Atoms(connection, {"_NET_FRAME_EXTENTS", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS"});
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto extents = [&]() -> std::optional<TFrameExtents> {
        const auto cookie = xcb_get_property(connection, 0, id, atoms[0], XCB_ATOM_CARDINAL, 0, 4);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
        std::optional<TFrameExtents> told;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            told = TFrameExtents{.Left = static_cast<int>(sides[0]), .Right = static_cast<int>(sides[1]),
                                 .Top = static_cast<int>(sides[2]), .Bottom = static_cast<int>(sides[3])};
        }
        std::free(reply);
        return told;
    };
    if (const auto told = extents())
        return *told;
    // Whether the window manager offers to say, among what it supports.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_get_property(connection, 0, root, atoms[1], XCB_ATOM_ATOM, 0, 1 << 12);
    xcb_get_property_reply_t* supported = xcb_get_property_reply(connection, cookie, nullptr);
    bool offered = false;
    if (supported && supported->format == 32) {
        const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported));
        const auto* last = first + xcb_get_property_value_length(supported) / 4;
        offered = std::find(first, last, atoms[2]) != last;
    }
    std::free(supported);
    if (!offered)
        return {};
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atoms[2];
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
    // Window managers answer at once; Qt's own reader of X's events takes the property's change.
    using namespace std::chrono_literals;
    for (const auto end = std::chrono::steady_clock::now() + 500ms; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(2ms))
        if (const auto told = extents())
            return *told;
#else
    Q_UNUSED(window);
#endif
    return {};
}

void FlushWindowSystem()
{
#ifdef VCL_HAS_XCB
    if (xcb_connection_t* connection = XConnection())
        xcb_flush(connection);
#endif
}

bool AskForRepeatsAsPresses()
{
#ifdef VCL_HAS_XCB
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return false;
    constexpr uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const auto cookie = xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0);
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(connection, cookie, nullptr);
    const bool agreed = reply && (reply->value & flag);
    std::free(reply);
    return agreed;
#else
    return false;
#endif
}

std::string XDesktopSettings()
{
#ifdef VCL_HAS_XCB
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return {};
    // The first screen's: a display of several screens (":0.1") is rare, and Qt's xcb platform
    // tells no other screen's number.
    const auto atoms = Atoms(connection, {"_XSETTINGS_S0", "_XSETTINGS_SETTINGS"});
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atoms[0]), nullptr);
    const xcb_window_t window = owner ? owner->owner : xcb_window_t{XCB_NONE};
    std::free(owner);
    if (window == XCB_NONE)
        return {};
    // The settings of a desktop are a few kilobytes; a megabyte is more than any holds.
    const auto cookie = xcb_get_property(connection, 0, window, atoms[1], atoms[1], 0, (1 << 20) / 4);
    std::string settings;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        settings.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return settings;
#else
    return {};
#endif
}

int XScreenWidth()
{
#ifdef VCL_HAS_XCB
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int width = xcb_connection_has_error(connection)
                          ? 0
                          : xcb_setup_roots_iterator(xcb_get_setup(connection)).data->width_in_pixels;
    xcb_disconnect(connection);
    return width;
#else
    return 0;
#endif
}

int XResourceDpi()
{
#ifdef VCL_HAS_XCB
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    int dpi = 0;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const auto cookie = xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            const QByteArray resources(static_cast<const char*>(xcb_get_property_value(reply)),
                                       xcb_get_property_value_length(reply));
            for (const QByteArray& line : resources.split('\n'))
                if (line.startsWith("Xft.dpi:"))
                    dpi = line.mid(8).trimmed().toInt();
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    return dpi;
#else
    return 0;
#endif
}

#ifdef VCL_HAS_XCB
struct WindowSystemKeys::Filter : QAbstractNativeEventFilter {
    explicit Filter(std::function<void(unsigned, bool, unsigned long)> reported) : report(std::move(reported))
    {
        qApp->installNativeEventFilter(this);
    }
    ~Filter() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
            const auto* key = static_cast<xcb_key_press_event_t*>(message);
            report(key->detail, kind == XCB_KEY_PRESS, key->time);
        }
        return false;
    }

    std::function<void(unsigned, bool, unsigned long)> report;
};

WindowSystemKeys::WindowSystemKeys(std::function<void(unsigned, bool, unsigned long)> report)
{
    if (XConnection())
        filter_ = std::make_unique<Filter>(std::move(report));
}

#else
struct WindowSystemKeys::Filter {};
WindowSystemKeys::WindowSystemKeys(std::function<void(unsigned, bool, unsigned long)>) {}
#endif

WindowSystemKeys::~WindowSystemKeys() = default;

} // namespace vcl
