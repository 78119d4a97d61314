// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the video list's pictures cost in memory, against a baseline measured in the same run:
// the peak resident size of a list of 1,000 items grabbed from distinct 1080p frames, held as
// the program holds them (the encoder's JPEG bytes and one cell picture each), against the same
// list held at full size, each in a process of its own that builds the list, scrolls the grid
// over every cell and reports its own peak (VmHWM). bench_grid times the drawing.
// Set QUENBRY_BENCH_FRAMES to use fewer (or more) than 1,000 frames.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>

#include "benchframes.h"
#include "controls/jpegloader.h"
#include "controls/tphotothumbpanel.h"
#include "processstatus.h"

using namespace Qt::StringLiterals;

namespace {

int FrameCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("QUENBRY_BENCH_FRAMES", &ok);
    return ok && count > 0 ? count : 1000;
}

QString FramePath(int index)
{
    return BenchFramePath(index);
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0)
        return HoldList(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt());

    const int count = FrameCount();
    if (!MakeBenchFrames(count))
        return 1;
    qint64 jpegBytes = 0;
    for (int i = 0; i < count; ++i)
        jpegBytes += QFileInfo(FramePath(i)).size();

    std::printf("Measuring the peak of %d items each way, one process per way ...\n", count);
    std::fflush(stdout);
    const qint64 asJpeg = PeakOfChild(argv[0], u"jpeg"_s, count);
    const qint64 fullSize = PeakOfChild(argv[0], u"full"_s, count);
    if (asJpeg < 0 || fullSize < 0) {
        std::fprintf(stderr, "a child process failed\n");
        return 1;
    }
    std::printf("  %d items from distinct 1920x1080 frames (JPEG files of %.0f KB on average): "
                "peak resident %.1f MB as the program holds them (goal <= 300 MB for 1,000) "
                "against %.1f MB at full size = %.3f x\n",
                count, jpegBytes / 1024.0 / count, asJpeg / 1024.0, fullSize / 1024.0,
                double(asJpeg) / double(fullSize));
    return 0;
}
