// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Start-up as the display sees it: starts a program, waits for the X server to report its first
// top-level window mapped, and after two seconds reads the program's memory from /proc.
// Prints "<ms to map> <VmRSS kB> <RssAnon kB> <Pss kB> <private kB>", then ends the program.
// VmRSS counts every page mapped, also clean file pages the kernel can drop at will and shared
// libraries other programs use; Pss shares those out, and private is what only this process holds.
//   xmapwait PROGRAM [ARGS...]     (DISPLAY must name a server without a window manager)
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {
// The value of "key:" in /proc/PID/<file>, in kB; -1 when missing.
long ProcKb(pid_t pid, const char* file, const char* key) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(pid), file);
    long kb = -1;
    if (std::FILE* f = std::fopen(path, "r")) {
        char line[256];
        const size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
                std::sscanf(line + n + 1, "%ld", &kb);
                break;
            }
        std::fclose(f);
    }
    return kb;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: xmapwait PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "xmapwait: cannot open the display\n");
        return 2;
    }
    // Map events of the root's children: every top-level window, before the child exists.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "xmapwait: cannot start %s\n", argv[1]);
        return 2;
    }
    XEvent ev;
    do
        XNextEvent(dpy, &ev);
    while (ev.type != MapNotify || ev.xmap.override_redirect);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long rss = ProcKb(pid, "status", "VmRSS"), anon = ProcKb(pid, "status", "RssAnon");
    const long pss = ProcKb(pid, "smaps_rollup", "Pss");
    const long priv = ProcKb(pid, "smaps_rollup", "Private_Clean") + ProcKb(pid, "smaps_rollup", "Private_Dirty");
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(dpy);
    std::printf("%.2f %ld %ld %ld %ld\n", ms, rss, anon, pss, priv);
    return rss > 0 ? 0 : 1;
}
