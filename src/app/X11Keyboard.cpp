// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Kept apart from the rest: the X11 headers define macros (KeyPress, FocusIn, None...) that
// clash with Qt's names.
#include "app/X11Keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>

namespace MeridelFrmUnit {

// A held key under plain X auto-repeat sends a release and a press for every repeat. Qt marks
// such a release as a repeat only when the press behind it is already in its queue, which it
// often is not yet: the code fields, which act once per release, then stepped through many
// airports. With detectable auto-repeat the server sends no release until the key comes up.
void UseDetectableAutoRepeat() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
}

} // namespace MeridelFrmUnit
