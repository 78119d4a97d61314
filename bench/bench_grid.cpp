// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The grid while the user scrolls: the time to draw a new screen of 12 cells (four rows of
// three, as the main window's 384 x 260 grid shows them) from frames kept as the encoder's
// JPEG files, for lists of several lengths, against the 16.7 ms of a frame at 60 Hz, and
// against drawing the same screen the way the grid did before items kept their cell pictures:
// decoding each cell's frame and stretching it into the cell (what it did for every cell not
// in its 16 MB cache, so for every cell of a new screen once a list passed some 420 items).
// Both ways run in the same process on the same items. The list is built from up to 1,000
// distinct 1080p frames (bench_picturememory's), repeated for longer lists.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QPainter>
#include <QScrollArea>

#include "benchframes.h"
#include "controls/tphotothumbpanel.h"
#include "tmedianreporter.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int DistinctFrames = 1000;
constexpr double FrameMs = 1000.0 / 60.0;
constexpr QSize Viewport(384, 260);
constexpr QSize Cell(110, 90);
constexpr int Pitch = 95;
const int Lengths[] = {12, 500, 2000};

// The grid as the main window holds it, filled with frames as the add command fills it.
struct TGrid
{
    explicit TGrid(int count)
    {
        area.resize(Viewport);
        panel = new TPhotoThumbPanel;
        panel->resize(Viewport);
        panel->setCellWidth(Cell.width());
        panel->setCellHeight(Cell.height());
        area.setWidget(panel);
        for (int i = 0; i < count; ++i) {
            TThumbItem *item = panel->ThumbItems().Add();
            item->setFileName(u"/videos/clip%1.avi"_s.arg(i));
            item->setBitmapFromJpegFile(BenchFramePath(i % DistinctFrames));
        }
        panel->DrawThumbs();
    }
    // The tops of the screens that show four rows of cells, each screen's cells new.
    int ScreenTop(qint64 screen) const
    {
        const int rows = (panel->ThumbItems().Count() + 2) / 3;
        const int screens = std::max(1, rows / 4);
        // 50 pixels down the screen's first row, so that its fourth row shows too.
        return int(screen % screens) * 4 * Pitch + 50;
    }
    QScrollArea area;
    TPhotoThumbPanel *panel;
};

TGrid &Grid(int count)
{
    static std::map<int, std::unique_ptr<TGrid>> grids;
    std::unique_ptr<TGrid> &grid = grids[count];
    if (!grid)
        grid = std::make_unique<TGrid>(count);
    return *grid;
}

// The screen at top drawn as the grid drew a cell it had no copy of: the item's frame decoded
// from its JPEG bytes and stretched into the cell, over the background, composed off-screen and
// copied out.
void DrawDecodingFrames(const TGrid &grid, int top, QImage &target)
{
    const TThumbItems &items = grid.panel->ThumbItems();
    QImage buffer(Viewport, QImage::Format_RGB32);
    buffer.fill(TPhotoThumbPanel::BackgroundColor);
    {
        QPainter painter(&buffer);
        const int firstRow = top / Pitch;
        for (int row = firstRow; row < firstRow + 4; ++row)
            for (int column = 0; column < 3; ++column) {
                const int index = row * 3 + column;
                if (index >= items.Count())
                    continue;
                const QImage cell
                    = TThumbItem::StretchIntoCell(items.Items(index)->Bitmap(), Cell, 1);
                painter.drawImage(QPoint(5 + column * 115, 5 + row * Pitch - top), cell);
            }
    }
    QPainter(&target).drawImage(QPoint(), buffer);
}

void BM_NewScreen(benchmark::State &state)
{
    TGrid &grid = Grid(int(state.range(0)));
    QImage target(Viewport, QImage::Format_RGB32);
    // Both ways must draw the same pixels, or the comparison means nothing.
    QImage before(Viewport, QImage::Format_RGB32);
    DrawDecodingFrames(grid, grid.ScreenTop(1), before);
    grid.panel->render(&target, QPoint(), QRegion(QRect(QPoint(0, grid.ScreenTop(1)), Viewport)));
    if (target != before) {
        state.SkipWithError("the grid draws other pixels than decoding the frames gives");
        return;
    }
    qint64 screen = 0;
    for (auto _ : state) {
        const QRect visible(QPoint(0, grid.ScreenTop(screen++)), Viewport);
        grid.panel->render(&target, QPoint(), QRegion(visible));
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_NewScreenDecodingFrames(benchmark::State &state)
{
    TGrid &grid = Grid(int(state.range(0)));
    QImage target(Viewport, QImage::Format_RGB32);
    qint64 screen = 0;
    for (auto _ : state) {
        DrawDecodingFrames(grid, grid.ScreenTop(screen++), target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void Lengthwise(benchmark::internal::Benchmark *benchmark)
{
    for (int length : Lengths)
        benchmark->Arg(length);
    benchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_NewScreen)->Apply(Lengthwise);
BENCHMARK(BM_NewScreenDecodingFrames)->Apply(Lengthwise);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!MakeBenchFrames(DistinctFrames))
        return 1;
    benchmark::Initialize(&argc, argv);
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto &t = reporter.Medians;
    std::printf("\nSummary (medians; a frame at 60 Hz is %.1f ms, the goal is at most 8 ms)\n",
                FrameMs);
    for (int length : Lengths) {
        const std::string now = "BM_NewScreen/" + std::to_string(length);
        const std::string before = "BM_NewScreenDecodingFrames/" + std::to_string(length);
        if (!t.count(now) || !t.count(before))
            continue;
        std::printf("  A new screen of 12 cells, %5d items: %.3f ms = %.3f of a frame; "
                    "decoding the frames it took %.1f ms = %.2f frames; now %.4f x that\n",
                    length, t.at(now), t.at(now) / FrameMs, t.at(before), t.at(before) / FrameMs,
                    t.at(now) / t.at(before));
    }
    return 0;
}
