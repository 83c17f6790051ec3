// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Start-up to the first filled clocks, peak memory and the cost of one tick, set against a
// plain Qt window built from the same widgets and pictures (the floor Qt itself sets).
//
// Ratios to read off: Startup_Meridel (and Startup_MeridelMainWindowOnly) over
// Startup_PlainWindow; PeakRss's ratio, meridel_kb (and main_window_only_kb) over plain_kb, and
// ratio_same_widgets, meridel_kb over plain_all_windows_kb (the secondary windows' widgets too).
// Tick's core_share_pct is the share of one core that four ticks a second take, in per cent.
#include "airports/AirportData.h"
#include "app/MeridelFrmUnit.h"
#include "dls/DLSRules.h"
#include "platform.h"
#include "settings/INIUnit.h"
#include "windows/WindowParts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_ui_startup";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        MeridelFrmUnit::LoadFonts();
        return a;
    }();
    return *app;
}

// A private settings folder with an ordinary file, so no run is a first run.
const std::string& SettingsFolder() {
    static QTemporaryDir dir;
    static const std::string folder = [] {
        QFile f(dir.filePath(QStringLiteral("meridel.ini")));
        f.open(QIODevice::WriteOnly);
        f.write("[Settings]\r\nLocalCity=JFK\r\nCity1=LHR\r\nCity2=NRT\r\n");
        return dir.path().toStdString() + '/';
    }();
    return folder;
}

void InstallSeams() {
    Platform::Seams s;
    s.settingsFolder = [folder = SettingsFolder()] { return folder; };
    Platform::Install(std::move(s));
}

void ResetCore() {
    AirportData::ResetForTests();
    DLSRules::ResetForTests();
    INIUnit::ResetForTests();
    Platform::ResetEndRequest();
    MeridelFrmUnit::ResetForTests();
}

// The floor: one window with the same pictures, buttons, labels, fields, slider and timer, and
// nothing behind them.
class PlainWindow : public QWidget {
  public:
    PlainWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setFixedSize(400, 300);
        QFont f(QStringLiteral("Georgia"));
        f.setPixelSize(17);
        setFont(f);
        for (bool grey : {true, false}) {
            QSvgRenderer renderer(QStringLiteral(":/pictures/background.svg"));
            QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            renderer.render(&p);
            p.end();
            auto* l = new QLabel(this);
            l->setPixmap(QPixmap::fromImage(grey ? img.convertToFormat(QImage::Format_Grayscale8) : img));
            l->setGeometry(0, 0, 400, 300);
        }
        int x = 3;
        for (const char* pic : {"help", "search", "calc", "settings", "minimize", "exit"}) {
            auto* b = new QPushButton(this);
            b->setIcon(QIcon(QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(pic))));
            b->setIconSize(QSize(34, 34));
            b->setGeometry(x, 3, 34, 34);
            x += 38;
        }
        for (int row = 0; row < 3; ++row) {
            const int y = 159 + row * 27;
            (new QLabel(QStringLiteral("07-01-2012"), this))->setGeometry(6, y, 96, 25);
            (new QLabel(QStringLiteral("8:00 PM"), this))->setGeometry(110, y, 82, 25);
            if (row == 0) {
                (new QLabel(QStringLiteral("JFK"), this))->setGeometry(203, y, 60, 25);
            } else {
                auto* e = new QLineEdit(QStringLiteral("LHR"), this);
                e->setGeometry(198, y, 60, 25);
            }
            (new QLabel(QStringLiteral("London"), this))->setGeometry(264, y, 128, 25);
        }
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setGeometry(6, 245, 308, 32);
        slider->hide();
        (new QLabel(QStringLiteral("0D0H"), this))->hide();
        timer.setInterval(250);
        timer.start();
    }
    QTimer timer;
};

// The floor of the three secondary windows, created hidden at start-up as Meridel does: the
// same pictures, labels, fields, list, radio buttons, text and buttons, nothing behind them.
class PlainPicture : public QWidget {
  public:
    PlainPicture(const QString& resource, QWidget* parent) : QWidget(parent), renderer_(resource) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        renderer_.render(&p, QRectF(rect()));
    }

  private:
    QSvgRenderer renderer_;
};

class PlainDialogs {
  public:
    PlainDialogs() {
        WindowParts::InitResources();
        auto dialog = [](int w, int h, const char* picture) {
            auto* d = new QDialog(nullptr, Qt::Tool);
            d->resize(w, h);
            QFont f(QStringLiteral("Georgia"));
            f.setPixelSize(17);
            d->setFont(f);
            (new PlainPicture(QStringLiteral(":/windows/%1").arg(QLatin1String(picture)), d))->setGeometry(0, 0, w, h);
            for (auto icon : {QStyle::SP_DialogCancelButton, QStyle::SP_DialogOkButton})
                new QPushButton(d->style()->standardIcon(icon), QStringLiteral("&OK"), d);
            return d;
        };
        settings_.reset(dialog(300, 300, "settings-background.svg"));
        (new QLabel(QStringLiteral("The Meridel program needs to know the timezone"), settings_.get()))
            ->setWordWrap(true);
        new QLineEdit(QStringLiteral("SEA"), settings_.get());
        for (const char* text : {"Seattle", "M-D-Y Dates", "D-M-Y Dates"})
            new QLabel(QString::fromLatin1(text), settings_.get());
        new QRadioButton(settings_.get());
        new QRadioButton(settings_.get());

        help_.reset(dialog(640, 480, "help-background.svg"));
        new QLabel(QStringLiteral("Meridel 3.0.3.100"), help_.get());
        QFile guide(QStringLiteral(":/windows/guide.txt"));
        guide.open(QIODevice::ReadOnly);
        (new QPlainTextEdit(QString::fromUtf8(guide.readAll()), help_.get()))->setReadOnly(true);

        search_.reset(dialog(400, 400, "search-background.svg"));
        new QLabel(QStringLiteral("Type any part of a code, city or country"), search_.get());
        new QLineEdit(search_.get());
        new QListWidget(search_.get());
    }

  private:
    std::unique_ptr<QDialog> settings_, help_, search_;
};

void Startup_Meridel(benchmark::State& state) {
    App();
    InstallSeams();
    for (auto _ : state) {
        ResetCore();
        MeridelFrmUnit::CreateWindows();
        MeridelFrmUnit::MeridelFrm->Timer1Timer();
        QCoreApplication::processEvents(); // the window's first paint
        state.PauseTiming();
        MeridelFrmUnit::DestroyWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(Startup_Meridel)->Unit(benchmark::kMillisecond);

void Startup_MeridelMainWindowOnly(benchmark::State& state) {
    App();
    InstallSeams();
    for (auto _ : state) {
        ResetCore();
        auto* w = new MeridelFrmUnit::TMeridelFrm;
        w->show();
        w->Timer1Timer();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(Startup_MeridelMainWindowOnly)->Unit(benchmark::kMillisecond);

void Startup_PlainWindow(benchmark::State& state) {
    App();
    for (auto _ : state) {
        auto* w = new PlainWindow;
        w->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(Startup_PlainWindow)->Unit(benchmark::kMillisecond);

void Tick(benchmark::State& state) {
    App();
    InstallSeams();
    ResetCore();
    MeridelFrmUnit::CreateWindows();
    for (auto _ : state)
        MeridelFrmUnit::MeridelFrm->Timer1Timer();
    // Share of one core, in per cent, at four ticks a second.
    state.counters["core_share_pct"] =
        benchmark::Counter(1.0 / 400.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    MeridelFrmUnit::DestroyWindows();
}
BENCHMARK(Tick)->Unit(benchmark::kMicrosecond);

// Peak memory needs a fresh process per variant: this program runs itself again.
long ChildPeakKb(const char* variant) {
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string env = std::string("MERIDEL_BENCH_CHILD=") + variant;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    long kb = -1;
    if (rc == 0) {
        char buf[64] = {};
        const ssize_t n = read(out[0], buf, sizeof buf - 1);
        if (n > 0)
            kb = std::strtol(buf, nullptr, 10);
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    return kb;
}

void PeakRss(benchmark::State& state) {
    long meridel = 0, mainOnly = 0, plain = 0, plainAll = 0;
    for (auto _ : state) {
        meridel = ChildPeakKb("meridel");
        mainOnly = ChildPeakKb("meridel-main");
        plain = ChildPeakKb("plain");
        plainAll = ChildPeakKb("plain-all");
    }
    state.counters["meridel_kb"] = static_cast<double>(meridel);
    state.counters["main_window_only_kb"] = static_cast<double>(mainOnly);
    state.counters["plain_kb"] = static_cast<double>(plain);
    state.counters["ratio"] = plain > 0 ? static_cast<double>(meridel) / static_cast<double>(plain) : 0.0;
    // Against plain windows with the same widgets as all four of Meridel's (bench/startup.sh).
    state.counters["plain_all_windows_kb"] = static_cast<double>(plainAll);
    state.counters["ratio_same_widgets"] =
        plainAll > 0 ? static_cast<double>(meridel) / static_cast<double>(plainAll) : 0.0;
}
BENCHMARK(PeakRss)->Iterations(1)->Unit(benchmark::kMillisecond);

// The child: start one variant up to its first filled clocks and print the peak RSS in kB.
int RunChild(const std::string& variant) {
    App();
    if (variant == "plain-idle") {
        // The floor of idle ticking (bench/idle.sh --floor): the plain window whose timer writes
        // the six date and time labels four times a second, and nothing else.
        auto* w = new PlainWindow;
        std::vector<QLabel*> dates, times;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (l->text() == QLatin1String("07-01-2012"))
                dates.push_back(l);
            else if (l->text() == QLatin1String("8:00 PM"))
                times.push_back(l);
        }
        QObject::connect(&w->timer, &QTimer::timeout, w, [dates, times] {
            const QDateTime now = QDateTime::currentDateTime();
            for (QLabel* l : dates)
                l->setText(now.toString(QStringLiteral("MM-dd-yyyy")));
            for (QLabel* l : times)
                l->setText(now.toString(QStringLiteral("h:mm AP")));
        });
        w->show();
        return QApplication::exec();
    }
    std::unique_ptr<QWidget> plain; // the window of the variants that own theirs
    std::unique_ptr<PlainDialogs> plainDialogs;
    if (variant == "meridel") {
        InstallSeams();
        MeridelFrmUnit::CreateWindows();
        MeridelFrmUnit::MeridelFrm->Timer1Timer();
    } else if (variant == "meridel-main") {
        InstallSeams();
        plain.reset(new MeridelFrmUnit::TMeridelFrm);
        plain->show();
        MeridelFrmUnit::MeridelFrm->Timer1Timer();
    } else {
        plain = std::make_unique<PlainWindow>();
        if (variant == "plain-all")
            plainDialogs = std::make_unique<PlainDialogs>();
        plain->show();
    }
    QCoreApplication::processEvents();
    // VmHWM belongs to this process image alone; ru_maxrss would carry the parent's peak over exec.
    long kb = -1;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
                break;
        std::fclose(f);
    }
    std::printf("%ld\n", kb);
    std::fflush(stdout);
    return 0;
}

} // namespace

// Our own main (instead of the library's): a child run for PeakRss starts one variant only.
int main(int argc, char** argv) {
    if (const char* variant = std::getenv("MERIDEL_BENCH_CHILD"))
        return RunChild(variant);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
