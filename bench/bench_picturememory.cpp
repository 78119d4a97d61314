// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the video list's pictures cost, against baselines measured in the same run.
// - Memory: the peak resident size of a list of 1,000 items grabbed from distinct 1080p frames,
//   held as the program holds them (the encoder's JPEG bytes, cell-sized copies of the cells
//   drawn), against the same list held at full size, each in a process of its own that builds
//   the list, scrolls the grid over every cell and reports its own peak (VmHWM).
// - Time: drawing a new screen of twelve such cells, which now decodes the frames, against the
//   same drawing from full-size pictures.
// The frames are made once by the encoder from a noisy 1080p test picture, at a quality that
// gives files of the size its thumbnail command writes for such a frame, and are kept in the
// build folder for later runs. Set QUENBRY_BENCH_FRAMES to use fewer (or more) than 1,000.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>

#include "controls/jpegloader.h"
#include "controls/tphotothumbpanel.h"
#include "processstatus.h"
#include "tmedianreporter.h"

using namespace Qt::StringLiterals;

namespace {

const QString FrameFolder = QStringLiteral(QUENBRY_BENCH_FRAME_FOLDER);
constexpr int ScreenItems = 12;

int FrameCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("QUENBRY_BENCH_FRAMES", &ok);
    return ok && count > 0 ? count : 1000;
}

QString FramePath(int index)
{
    return QDir(FrameFolder).filePath(u"frame%1.jpg"_s.arg(index + 1, 5, 10, QChar(u'0')));
}

// Makes the frames that are not there yet; false (with the reason on stderr) when it cannot.
bool MakeFrames(int count)
{
    if (QFileInfo::exists(FramePath(count - 1)))
        return true;
    QDir().mkpath(FrameFolder);
    std::printf("Making %d distinct 1920x1080 frames with the encoder in %s ...\n", count,
                qPrintable(FrameFolder));
    std::fflush(stdout);
    QProcess encoder;
    encoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    encoder.start(QStringLiteral(QUENBRY_ENCODER_FILE),
                  {u"-nostdin"_s, u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s,
                   u"lavfi"_s, u"-i"_s, u"testsrc2=size=1920x1080:rate=25,noise=alls=12:allf=t"_s,
                   u"-frames:v"_s, QString::number(count), u"-q:v"_s, u"6"_s,
                   QDir(FrameFolder).filePath(u"frame%05d.jpg"_s)});
    if (!encoder.waitForFinished(-1) || encoder.exitCode() != 0) {
        std::fprintf(stderr, "the encoder could not make the frames\n");
        return false;
    }
    return QFileInfo::exists(FramePath(count - 1));
}

// The grid as the main window holds it: a 384 x 260 scroll area, cells of 110 x 90.
struct TGrid
{
    TGrid()
    {
        area.resize(384, 260);
        panel = new TPhotoThumbPanel;
        panel->resize(384, 260);
        panel->setCellWidth(110);
        panel->setCellHeight(90);
        area.setWidget(panel);
    }
    TThumbItem *Add(int index)
    {
        TThumbItem *item = panel->ThumbItems().Add();
        item->setFileName(u"/videos/clip%1.avi"_s.arg(index));
        return item;
    }
    QScrollArea area;
    TPhotoThumbPanel *panel;
};

// The child's work: builds the list one way, draws every cell once, reports its peak.
int HoldList(const QString &way, int count)
{
    TGrid grid;
    for (int i = 0; i < count; ++i) {
        TThumbItem *item = grid.Add(i);
        if (way == u"jpeg")
            item->setBitmapFromJpegFile(FramePath(i));
        else
            item->setBitmap(LoadJpegFile(FramePath(i)));
    }
    grid.area.show();
    grid.panel->setSelectedIndex(0);
    QApplication::processEvents();
    QScrollBar *bar = grid.area.verticalScrollBar();
    for (int top = 0; top <= bar->maximum(); top += grid.area.viewport()->height()) {
        bar->setValue(top);
        grid.panel->DrawThumbs();
        QApplication::processEvents();
    }
    std::printf("peak_kb %lld\n", qlonglong(ProcessStatusKb("VmHWM:")));
    return 0;
}

// Runs this program again to hold the list one way; its peak resident size in kB, or -1.
qint64 PeakOfChild(const char *argv0, const QString &way, int count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QFile::decodeName(argv0), {u"--hold"_s, way, QString::number(count)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    const QByteArray output = child.readAllStandardOutput();
    const qsizetype at = output.indexOf("peak_kb ");
    return at < 0 ? -1 : output.mid(at + 8).trimmed().toLongLong();
}

void DrawNewScreen(benchmark::State &state, bool asJpeg)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<TGrid>();
        for (int i = 0; i < ScreenItems; ++i) {
            TThumbItem *item = grid->Add(i);
            if (asJpeg)
                item->setBitmapFromJpegFile(FramePath(i));
            else
                item->setBitmap(LoadJpegFile(FramePath(i)));
        }
        QImage target(grid->panel->size(), QImage::Format_RGB32);
        state.ResumeTiming();
        grid->panel->render(&target);
        benchmark::DoNotOptimize(target.constBits());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}

void BM_NewScreenFromFullPictures(benchmark::State &state)
{
    DrawNewScreen(state, false);
}
BENCHMARK(BM_NewScreenFromFullPictures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_NewScreenFromJpegBytes(benchmark::State &state)
{
    DrawNewScreen(state, true);
}
BENCHMARK(BM_NewScreenFromJpegBytes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0)
        return HoldList(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt());

    const int count = FrameCount();
    if (!MakeFrames(std::max(count, ScreenItems)))
        return 1;
    qint64 jpegBytes = 0;
    for (int i = 0; i < count; ++i)
        jpegBytes += QFileInfo(FramePath(i)).size();

    benchmark::Initialize(&argc, argv);
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nSummary\n");
    const auto &t = reporter.Medians;
    if (t.count("BM_NewScreenFromJpegBytes") && t.count("BM_NewScreenFromFullPictures"))
        std::printf("  A new screen of %d cells from 1080p frames (medians): %.1f ms from JPEG "
                    "bytes = %.1f x the %.2f ms from full-size pictures\n",
                    ScreenItems, t.at("BM_NewScreenFromJpegBytes"),
                    t.at("BM_NewScreenFromJpegBytes") / t.at("BM_NewScreenFromFullPictures"),
                    t.at("BM_NewScreenFromFullPictures"));

    std::printf("  Measuring the peak of %d items each way, one process per way ...\n", count);
    std::fflush(stdout);
    const qint64 asJpeg = PeakOfChild(argv[0], u"jpeg"_s, count);
    const qint64 fullSize = PeakOfChild(argv[0], u"full"_s, count);
    if (asJpeg < 0 || fullSize < 0) {
        std::fprintf(stderr, "a child process failed\n");
        return 1;
    }
    std::printf("  %d items from distinct 1920x1080 frames (JPEG files of %.0f KB on average): "
                "peak resident %.1f MB as JPEG bytes (goal < 400 MB for 1,000) against %.1f MB "
                "at full size = %.3f x\n",
                count, jpegBytes / 1024.0 / count, asJpeg / 1024.0, fullSize / 1024.0,
                double(asJpeg) / double(fullSize));
    return 0;
}
