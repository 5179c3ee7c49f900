// Start-up: from process start to the main window shown with the event loop idle, against
// a bare Qt program showing one empty window; and the peak memory of both at that moment.
// Both run on a private Xvfb display through Qt's xcb platform, as on a desktop.
#include <cstdio>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/measure.h"
#include "support/quiet_app.h"

namespace {

constexpr int WARM_UPS = 2;
constexpr int REPETITIONS = 21;
constexpr int PROBE_TIMEOUT_MS = 30'000;

struct Startup {
    double milliseconds = 0.0;
    double peak_mb = 0.0;
};

// A display of our own, so that nothing else on the machine draws into the measurement.
class PrivateDisplay final {
public:
    PrivateDisplay() {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10'000))
            return;
        while (!server_.canReadLine() && server_.waitForReadyRead(10'000)) {
        }
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty())
            name_ = u':' + QString::fromLatin1(number);
    }
    ~PrivateDisplay() {
        server_.kill();
        server_.waitForFinished();
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    QString name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

std::optional<Startup> run_probe(const QString& program, const QProcessEnvironment& environment,
                                 const QStringList& arguments = {}) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = BenchClock::now();
    probe.start(program, arguments);
    while (!probe.canReadLine() && probe.waitForReadyRead(PROBE_TIMEOUT_MS)) {
    }
    const QList<QByteArray> fields = probe.readLine().trimmed().split(' ');
    probe.waitForFinished(PROBE_TIMEOUT_MS);
    if (fields.size() != 3 || fields[0] != "IDLE") {
        std::fprintf(stderr, "%s did not report\n", qPrintable(program));
        return std::nullopt;
    }
    const auto idle = BenchClock::time_point(std::chrono::nanoseconds(fields[1].toLongLong()));
    return Startup{milliseconds_between(start, idle), fields[2].toDouble() / 1024.0};
}

// The probe with the app's entry point goes into a scratch application directory with
// silent tool stand-ins (else the missing-tools box would appear at 800 ms), the icon and
// quiet settings, since the app finds everything beside its executable.
QString install_app_probe(const QuietAppDir& dir) {
    const QString program = QDir(dir.path()).filePath(QStringLiteral("tavrin-video-downloader"));
    QDir(dir.path()).mkpath(QStringLiteral("assets"));
    const bool ok = QFile::copy(QStringLiteral(TAVRIN_APP_PROBE), program) &&
                    QFile::copy(QStringLiteral(TAVRIN_ICON),
                                QDir(dir.path()).filePath(QStringLiteral("assets/tavrin.ico")));
    return ok ? program : QString();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const PrivateDisplay display;
    const QTemporaryDir runtime;
    const QuietAppDir app_dir(QuietAppDir::Tools::stand_ins);
    const QString app_program = app_dir.ready() ? install_app_probe(app_dir) : QString();
    if (display.name().isEmpty() || !runtime.isValid() || app_program.isEmpty()) {
        std::fprintf(stderr, "cannot prepare the display or the application directory\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const QString bare_program = QStringLiteral(TAVRIN_BARE_PROBE);

    std::vector<double> app_ms, bare_ms, label_ms, app_mb, bare_mb;
    for (int repetition = 0; repetition < WARM_UPS + REPETITIONS; ++repetition) {
        // The order of the three rotates from one repetition to the next.
        std::optional<Startup> app;
        std::optional<Startup> bare;
        std::optional<Startup> label;
        for (int slot = 0; slot < 3; ++slot) {
            switch ((repetition + slot) % 3) {
            case 0:
                app = run_probe(app_program, environment);
                break;
            case 1:
                bare = run_probe(bare_program, environment);
                break;
            default:
                label = run_probe(bare_program, environment, {QStringLiteral("--label")});
            }
        }
        if (!app || !bare || !label)
            return 1;
        if (repetition < WARM_UPS)
            continue;
        app_ms.push_back(app->milliseconds);
        bare_ms.push_back(bare->milliseconds);
        label_ms.push_back(label->milliseconds);
        app_mb.push_back(app->peak_mb);
        bare_mb.push_back(bare->peak_mb);
        std::printf("start-up %d: app %.1f ms %.1f MB, bare window %.1f ms %.1f MB, "
                    "window with a label %.1f ms\n",
                    repetition - WARM_UPS + 1, app->milliseconds, app->peak_mb, bare->milliseconds,
                    bare->peak_mb, label->milliseconds);
    }

    print_row(ratio_row("4a. start-up to window shown and idle / bare Qt window (Xvfb)", "app",
                        median(app_ms), "bare", median(bare_ms), "ms", 1.3));
    print_row(information(ratio_row("4a'. the same, against a window showing one label", "app",
                                    median(app_ms), "label", median(label_ms), "ms", 1.3)));
    const double extra = median(app_mb) - median(bare_mb);
    print_row({"4b. peak memory (RSS) when shown and idle, app - bare window",
               "app " + fixed(median(app_mb), 1) + " MB",
               "bare " + fixed(median(bare_mb), 1) + " MB", "+" + fixed(extra, 1) + " MB",
               "<= +15 MB", extra <= 15.0});
    return 0;
}
