// The Qt side of the class library on Wayland: how the compositor shows its outputs, read before Qt
// starts, and whether it draws the frames of windows.
#include "vcl/qt/wayland.h"

#include <QGuiApplication>
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QtGui/qguiapplication_platform.h>
#else
#include <qpa/qplatformnativeinterface.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#if __has_include(<wayland-client.h>)
#include <wayland-client.h>
#define VCL_HAS_WAYLAND_CLIENT 1
#endif
#ifdef VCL_HAS_XDG_OUTPUT
#include "xdg-output-unstable-v1-client-protocol.h"
#endif

namespace vcl {

bool CompositorDrawsFrames()
{
#ifdef VCL_HAS_WAYLAND_CLIENT
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Needs the application object to exist already. On a platform other than Wayland the
    // interface is null, and so is the display. The display remains Qt's: it is borrowed here and
    // not disconnected.
    auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    wl_display* display = wayland ? wayland->display() : nullptr;
#else
    // Qt 6.4 tells its Wayland display through its platform's native interface alone.
    auto* display = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
#endif
    if (!display)
        return false;
    // The registry read on a queue of its own: Qt reads its display's default queue meanwhile.
    wl_event_queue* queue = wl_display_create_queue(display);
    // The wrapper lets a queue be chosen for new objects without moving Qt's own display object to
    // it. The registry made from it starts out on that queue, so Qt cannot dispatch its events
    // before the listener is set.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    bool offered = false;
    static const wl_registry_listener listener = {
        .global = [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    // The library keeps these pointers and copies nothing: the listener is static for that reason,
    // and `offered` must last until the registry is destroyed.
    wl_registry_add_listener(registry, &listener, &offered);
    // Waits until the compositor has answered the registry request, so every interface it offers
    // has passed through the listener by then.
    wl_display_roundtrip_queue(display, queue);
    // The registry and the wrapper go before the queue they are attached to.
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return offered;
#else
    return false;
#endif
}

#if defined(VCL_HAS_WAYLAND_CLIENT) && defined(VCL_HAS_XDG_OUTPUT)
namespace {

// An output as the compositor tells it: its current mode in the screen's pixels, turned as shown,
// and its place and size in the logical layout.
struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* logical = nullptr;
    // The sizes stay 0 until the compositor tells them, which is how an output left untold is
    // recognised later.
    int width = 0, height = 0;
    bool turned = false; // a quarter turn: the mode's width is shown upright
    int x = 0, logicalWidth = 0, logicalHeight = 0;
};

struct Outputs {
    std::vector<Output> outputs;
    zxdg_output_manager_v1* manager = nullptr;
};

const wl_output_listener kOutputListener = {
    .geometry = [](void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                   int32_t transform) {
        // The protocol numbers the transforms 0 to 7, and the odd ones (1, 3, 5, 7) are the
        // quarter turns.
        static_cast<Output*>(data)->turned = transform % 2 == 1; // 90 and 270 degrees, flipped or not
    },
    .mode = [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        // A compositor may list modes that are not in use; their sizes must not replace the
        // current one's.
        if (flags & WL_OUTPUT_MODE_CURRENT) {
            static_cast<Output*>(data)->width = width;
            static_cast<Output*>(data)->height = height;
        }
    },
    .done = [](void*, wl_output*) {},
    .scale = [](void*, wl_output*, int32_t) {},
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener kLogicalListener = {
    .logical_position = [](void* data, zxdg_output_v1*, int32_t x, int32_t) { static_cast<Output*>(data)->x = x; },
    .logical_size = [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        static_cast<Output*>(data)->logicalWidth = width;
        static_cast<Output*>(data)->logicalHeight = height;
    },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

} // namespace
#endif

// Works in two round trips: the first finds the outputs and the manager, the second brings what
// each output says of itself. The result is complete or empty, never a part of the layout.
TWaylandOutputs ReadWaylandOutputs()
{
#if defined(VCL_HAS_WAYLAND_CLIENT) && defined(VCL_HAS_XDG_OUTPUT)
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {};
    Outputs found;
    found.outputs.reserve(16); // the listeners keep pointers to them
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {
        .global = [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
            auto& found = *static_cast<Outputs*>(data);
            // The vector must not grow past its capacity: moving its elements would leave the
            // listeners with dangling pointers. Outputs beyond the capacity are left out.
            if (std::strcmp(interface, wl_output_interface.name) == 0 && found.outputs.size() < found.outputs.capacity()) {
                Output& output = found.outputs.emplace_back();
                // A version above the one announced may not be bound, and one above 2 would bring
                // events that are not used here.
                output.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
                wl_output_add_listener(output.output, &kOutputListener, &output);
            } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
                found.manager = static_cast<zxdg_output_manager_v1*>(
                    wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
            }
        },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &found);
    // The outputs are bound while this trip runs, so their own events may still be under way when
    // it returns.
    wl_display_roundtrip(display);
    if (found.manager)
        for (Output& output : found.outputs) {
            output.logical = zxdg_output_manager_v1_get_xdg_output(found.manager, output.output);
            zxdg_output_v1_add_listener(output.logical, &kLogicalListener, &output);
        }
    // Brings the modes and transforms of the outputs bound above, and the logical places and sizes
    // just asked for.
    wl_display_roundtrip(display);
    // Each output's scale, and where it lies in the logical layout.
    TWaylandOutputs shown;
    for (Output& output : found.outputs) {
        // The logical size is already turned, the mode is not. A 3840x2160 mode turned upright is
        // 2160 wide; shown 1440 logical pixels wide, its scale is 2160 / 1440 = 1.5.
        const int width = output.turned ? output.height : output.width;
        if (output.logicalWidth > 0 && width > 0)
            shown.push_back({.Scale = static_cast<double>(width) / output.logicalWidth,
                             .Left = output.x,
                             .Right = output.x + output.logicalWidth});
        // Every object is destroyed before the connection it belongs to is closed.
        if (output.logical)
            zxdg_output_v1_destroy(output.logical);
        wl_output_destroy(output.output);
    }
    if (found.manager)
        zxdg_output_manager_v1_destroy(found.manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // One output without a mode or a logical size voids the whole answer, as a comparison of the
    // rest would miss a part of the layout.
    if (shown.size() != found.outputs.size())
        return {};
    return shown;
#else
    return {};
#endif
}

} // namespace vcl
