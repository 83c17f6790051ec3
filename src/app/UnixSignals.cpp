// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "app/UnixSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace MeridelFrmUnit {

namespace {
// A signal handler may do very little, so OnSignal only writes a byte to end 0; the notifier on
// end 1 then runs onSignal in the event loop.
int g_pipe[2] = {-1, -1};

void OnSignal(int) {
    // The interrupted code may be about to read errno, which the write can change.
    const int saved = errno;
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_pipe[0], &c, 1); // async-signal-safe
    errno = saved;
}
} // namespace

void WatchEndSignals(QObject* owner, std::function<void()> onSignal) {
    if (g_pipe[0] >= 0)
        return; // once per process
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    // Non-blocking, so that a full buffer cannot hang the handler and the drain loop below ends
    // once the socket is empty.
    for (int fd : g_pipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        char buf[16];
        // Bytes that piled up are drained together and answered by one onSignal call.
        while (::read(g_pipe[1], buf, sizeof buf) > 0) {
        }
        onSignal();
    });

    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

} // namespace MeridelFrmUnit
