#include "FixedFrame.h"

#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QWidget>

#ifdef RENDO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace rendo {

void AskFixedFrame(QWidget* window) {
#ifdef RENDO_HAVE_XCB
    // The offscreen platform answers for X too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle()) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return;
    // The Motif hints: which of their fields count, the functions, the decorations.
    enum : uint32_t { kFunctionsSet = 1, kDecorationsSet = 2 };
    enum : uint32_t { kMove = 4, kClose = 32 };
    enum : uint32_t { kBorder = 2, kTitle = 8, kMenu = 16 };
    const uint32_t hints[5] = {kFunctionsSet | kDecorationsSet, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(c);
    std::free(atom);
#else
    (void)window;
#endif
}

}  // namespace rendo
