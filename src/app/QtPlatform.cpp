// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The real seams of the Qt program: sound, message boxes, the end of the event loop, fonts,
// the locale's separators and the end signals.
#include "app/CanberraSound.h"
#include "app/MeridelFrmUnit.h"
#include "app/MeridelPictures.h"
#include "app/UnixSignals.h"
#include "app/X11Keyboard.h"
#include "windows/WindowParts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QResource>
#include <QScreen>
#include <QThread>

#include <algorithm>

#include <cstdio>

// Q_INIT_RESOURCE must be used outside any namespace.
void InitMeridelResources() {
    Q_INIT_RESOURCE(meridel);
    Q_INIT_RESOURCE(meridel_pictures);
}

namespace MeridelFrmUnit {

namespace {

int g_boxesOpen = 0;        // message boxes on screen (each runs a nested event loop)
bool g_endAfterBox = false; // the end was asked for while a box was up
bool g_signalled = false;   // SIGTERM, SIGINT or SIGHUP came: nobody is left to close a box

void PostEnd();

// Ends every event loop: the main one returns from exec() and the windows are destroyed.
void EndEventLoop() {
    if (g_boxesOpen > 0) {
        // A box still on screen must stay until the user closes it; end right after.
        g_endAfterBox = true;
        return;
    }
    // Events handled outside any loop (before exec() runs): exit() would be lost; wait for the loop.
    if (QThread::currentThread()->loopLevel() == 0) {
        PostEnd();
        return;
    }
    QCoreApplication::exit(0);
}

void PostEnd() { QMetaObject::invokeMethod(qApp, &EndEventLoop, Qt::QueuedConnection); }

void ToStderr(const QString& text) { std::fputs(qPrintable(text + QLatin1Char('\n')), stderr); }

// The lines of a message stay whole where the screen has room: left to itself the box keeps to
// half the screen (500 pixels at most) and broke the first-run message's "Press the Help button"
// over two lines. A line wider than three quarters of the screen still wraps.
void KeepLinesWhole(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen* screen = box.screen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
    label->setMinimumWidth(std::min(widest + 1, room));
}

// The box's answer: the button pressed, No for a question nobody was left to answer.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const std::string& message,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    QString text = ToQString(message);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Once a signal has asked for the end, a box would hold the program for ever (a logout
    // leaves no one to click OK): the message goes to stderr instead.
    if (g_signalled) {
        ToStderr(text);
        return QMessageBox::No;
    }
    // A question comes from the window the user is in, often a secondary one: it stands over it.
    QWidget* active = buttons != QMessageBox::Ok ? QApplication::activeWindow() : nullptr;
    QWidget* parent = active && active->isVisible()           ? active
                      : MeridelFrm && MeridelFrm->isVisible() ? MeridelFrm
                                                              : nullptr;
    QMessageBox box(icon, QStringLiteral("Meridel"), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);        // the text may quote the user's own lines
    box.setFont(WindowParts::ArialFont(15)); // not the desktop's default, monospaced on a bare system
    KeepLinesWhole(box);
    ++g_boxesOpen;
    const int answer = box.exec();
    if (g_signalled) // closed by the signal, perhaps unread
        ToStderr(text);
    if (--g_boxesOpen == 0 && g_endAfterBox) {
        g_endAfterBox = false;
        PostEnd();
    }
    return g_signalled ? QMessageBox::No : static_cast<QMessageBox::StandardButton>(answer);
}

// The first character of a Qt date or time pattern that is not a field letter or a quote.
std::string SeparatorOf(const QString& pattern, const char* fallback) {
    for (QChar c : pattern) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return QString(c).toStdString();
    }
    return fallback;
}

// The resources are stored uncompressed: a font is used in place, not copied into the heap.
void AddFont(const QString& resource) {
    const QResource font(resource);
    if (font.isValid() && font.compressionAlgorithm() == QResource::NoCompression)
        QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(font.data()), font.size()));
    else
        QFontDatabase::addApplicationFont(resource);
}

} // namespace

void LoadFonts() {
    InitMeridelResources();
    AddFont(QStringLiteral(":/fonts/Gelasio-Regular.ttf"));
    AddFont(QStringLiteral(":/fonts/Gelasio-Bold.ttf"));
    QFont::insertSubstitution(QStringLiteral("Georgia"), QStringLiteral("Gelasio"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

void InstallQtPlatform(QApplication& app) {
    g_signalled = false;
    g_endAfterBox = false;
    LoadFonts();
    app.setApplicationName(QStringLiteral("Meridel"));
    app.setWindowIcon(ProgramIcon());
    UseDetectableAutoRepeat(); // a held key is one release (the code fields step once per release)

    const QLocale locale;
    ClockFormat.timeSeparator = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), ":");
    ClockFormat.dateSeparator = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), "/");
    if (!locale.amText().isEmpty())
        ClockFormat.amDesignator = locale.amText().toStdString();
    if (!locale.pmText().isEmpty())
        ClockFormat.pmDesignator = locale.pmText().toStdString();

    Platform::Seams seams;
    seams.playAsterisk = PlayAsteriskSound;
    seams.showFatal = [](const std::string& m) { ShowBox(QMessageBox::Critical, m); };
    seams.showInfo = [](const std::string& m) { ShowBox(QMessageBox::Information, m); };
    seams.askYesNo = [](const std::string& m) {
        return ShowBox(QMessageBox::Question, m, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // A request made before the event loop runs (a failure during start-up) is queued and ends
    // the loop as soon as it starts.
    seams.endRequested = PostEnd;
    Platform::Install(std::move(seams)); // clock, folder, time zone and collation: the defaults

    // A signal ends the program even while a box is up: a logout must not lose the settings.
    WatchEndSignals(&app, [] {
        g_signalled = true;
        Platform::RequestEnd();
        QCoreApplication::exit(0); // every loop running now: boxes, modal windows, the main one
        // The main loop may not run yet (a box during start-up): end it as soon as it does.
        if (g_boxesOpen > 0)
            g_endAfterBox = true;
        else
            PostEnd();
    });
}

} // namespace MeridelFrmUnit
