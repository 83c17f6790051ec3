// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The real program ended by a signal (a logout, `kill`, Ctrl+C in a terminal) at moments when it
// would otherwise wait for the user: a save that fails, a long list of bad airport lines being
// reported. No box may hold it then: it ends, and what it had to say is on stderr.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Long enough to tell "ends" from "waits for a click that never comes"; the program itself
// needs a small part of it (some ten times more when built with AddressSanitizer).
#ifdef __SANITIZE_ADDRESS__
constexpr int kEndLimitMs = 60000;
#else
constexpr int kEndLimitMs = 20000;
#endif

// True once the process has its own handler for `sig` (bit sig-1 of SigCgt in /proc/PID/status).
bool Catches(qint64 pid, int sig) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (sig - 1)) & 1;
        }
    }
    return false;
}

} // namespace

class TestEnding : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString iniPath() const { return dir_.filePath(QStringLiteral("config/meridel/meridel.ini")); }

    void writeIni(const QByteArray& text) {
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("config/meridel"))));
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        for (const char* sub : {"home", "config", "runtime"})
            QVERIFY(QDir().mkpath(dir_.filePath(QLatin1String(sub))));
        QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void signalEndsWithoutABox_data() {
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("badLines"); // bad [airports] lines, each a fatal message
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QByteArray>("lastMessage"); // expected on stderr
        // The file cannot be written at all (no byte may be written): the save fails after the loop ends.
        QTest::newRow("save fails, SIGTERM")
            << int(SIGTERM) << 0 << true << QByteArray("The settings file was left as it was.");
        QTest::newRow("save fails, SIGHUP")
            << int(SIGHUP) << 0 << true << QByteArray("The settings file was left as it was.");
        // Each bad line is a box of its own; the signal comes while the first ones are on screen.
        QTest::newRow("100000 bad lines, SIGTERM")
            << int(SIGTERM) << 100000 << false << QByteArray("In INI file, bad airport code: AB, City99999, X, 1, N");
        QTest::newRow("bad lines and a failing save, SIGINT")
            << int(SIGINT) << 2000 << true << QByteArray("The settings file was left as it was.");
    }

    void signalEndsWithoutABox() {
        QFETCH(int, sig);
        QFETCH(int, badLines);
        QFETCH(bool, saveFails);
        QFETCH(QByteArray, lastMessage);

        QByteArray ini = "[Settings]\r\nMainTop=100\r\nMainLeft=100\r\nLocalCity=SEA\r\nCity1=LHR\r\nCity2=SEA\r\n"
                         "DateFormat=mm-dd-yyyy\r\nTimeFormat=h:nn am/pm\r\n";
        if (badLines > 0) {
            ini += "[airports]\r\n";
            for (int i = 0; i < badLines; ++i)
                ini += "=AB, City" + QByteArray::number(i) + ", X, 1, N\r\n";
        }
        writeIni(ini);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
        program.setProcessEnvironment(env);
        if (saveFails) {
            // Even root cannot write a byte past a file-size limit of 0: every write fails (EFBIG).
            program.setChildProcessModifier([] {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit none{0, 0};
                ::setrlimit(RLIMIT_FSIZE, &none);
            });
        }
        program.start(QStringLiteral(MERIDEL_PROGRAM_PATH), {});
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

        QElapsedTimer waited;
        waited.start();
        while (!Catches(program.processId(), sig) && program.state() == QProcess::Running && waited.elapsed() < 30000)
            QTest::qWait(10);
        QVERIFY2(Catches(program.processId(), sig), "the program never took over the signal");
        QTest::qWait(300); // let it reach its first box, or its event loop
        ::kill(static_cast<pid_t>(program.processId()), sig);

        const bool ended = program.waitForFinished(kEndLimitMs);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        const QByteArray err = program.readAllStandardError();
        QVERIFY2(ended, "still running after the signal: held by a box?");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // A signal alone is an ordinary end; a bad line told first makes the end a failure.
        QCOMPARE(program.exitCode(), badLines > 0 ? 1 : 0);
        QVERIFY2(err.contains(lastMessage), err.right(2000).constData());
        if (badLines > 0) // every bad line was told, on a box or on stderr after it
            QCOMPARE(err.count("In INI file, bad airport code: AB, City"), badLines);
        if (saveFails)
            QVERIFY(err.contains("Unable to save the settings to " + iniPath().toUtf8()));

        // A save that could be made kept the user's lines; one that failed left the file as it was.
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        if (saveFails)
            QCOMPARE(after, ini);
        else
            QVERIFY(after.contains("=AB, City99999, X, 1, N"));
    }
};

QTEST_GUILESS_MAIN(TestEnding)
#include "tst_ending.moc"
