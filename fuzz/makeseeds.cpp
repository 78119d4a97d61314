// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the fuzzers' seed corpus into <fuzz folder>/corpus/: small pictures written by Qt, short
// config.ini files, and the first atoms of an MP4 file that the encoder writes with the program's
// own conversion arguments from a clip of its test sources.
//   fuzz_makeseeds <fuzz folder> <encoder>
#include <cstdio>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include "common/defaultsettings.h"
#include "common/mediatools.h"
#include "conversion/encodercommand.h"
#include "conversion/tencoderrunner.h"
#include "conversion/tworkthreadinfo.h"

using namespace Qt::StringLiterals;

namespace {

// Set once in main to the absolute "<fuzz folder>/corpus/" with its trailing slash. Write appends
// a relative name to it, so it must be set before the first Write.
QString Corpus;

// Creates the name's subfolder (such as "thumbitem") as needed and prints the name and size
// whatever the outcome. Returns false when the file cannot be opened or fewer bytes than given
// were written.
bool Write(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(Corpus + name).absolutePath());
    QFile file(Corpus + name);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    std::printf("%s: %lld bytes\n", qPrintable(name), qlonglong(bytes.size()));
    return written;
}

// Paints in RGB32 and converts at the end, so even formats such as Mono or Grayscale8 get the same
// three-colour pattern. For 8 x 8, the top-left 4 x 4 is yellow, the bottom-right 4 x 4 is white
// and the rest is blue. With an odd side such as 5, the white part takes 5 - 2 = 3 pixels, so the
// whole picture is covered.
QImage Pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(30, 90, 200));
    painter.fillRect(0, 0, width / 2, height / 2, QColor(250, 200, 40));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    painter.end();
    return image.convertToFormat(format);
}

// A quality of -1 leaves the writer's own default. On a failed write the result is an empty array.
QByteArray Encode(const QImage &image, const char *format, int quality = -1,
                  bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

// ftyp and the profile atom of a fresh encoder output, without the media that follow.
QByteArray Mp4Head(const QString &encoder)
{
    // The folder and both files in it are removed when the function returns, so only the returned
    // bytes outlive it.
    QTemporaryDir folder;
    const QString clip = folder.filePath(u"clip.mkv"_s);
    TClipSpec spec;
    spec.Seconds = 1;
    spec.Size = u"160x120"_s;
    spec.Rate = 15;
    spec.AudioChannels = 1;
    // A non-empty result from MakeClip counts as failure, and no head is made.
    if (!MakeClip(encoder, clip, spec).isEmpty())
        return {};
    const TWorkThreadInfo info = DefaultSettingsInfo();
    const QString output = folder.filePath(u"out.mp4"_s);
    const TEncoderResult converted = TEncoderRunner::RunProgram(
        encoder, ConversionArguments(info, clip, output), folder.path());
    QFile file(output);
    if (converted.ExitCode != 0 || !file.open(QIODevice::ReadOnly))
        return {};
    // Each atom starts with its size as a 4-byte big-endian count, so adding the first two sizes
    // gives the end of the profile atom. For example, a 32-byte ftyp followed by a 40-byte atom
    // gives end = 72. The end + 8 test keeps the size read inside the 4096 bytes, and left() takes
    // at most what was read.
    const QByteArray head = file.read(4096);
    qsizetype end = 0;
    for (int atom = 0; atom < 2 && end + 8 <= head.size(); ++atom)
        end += qFromBigEndian<quint32>(head.constData() + end);
    return head.left(end);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_makeseeds <fuzz folder> <encoder>\n");
        return 2;
    }
    Corpus = QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath(u"corpus/"_s);

    // Using &= lets every seed be tried even after one fails, and the exit code still reports the
    // failure.
    bool ok = true;
    ok &= Write(u"thumbitem/colour-8x8.jpg"_s,
                Encode(Pattern(8, 8, QImage::Format_RGB32), "jpeg", 50));
    ok &= Write(u"thumbitem/grey-8x8.jpg"_s,
                Encode(Pattern(8, 8, QImage::Format_Grayscale8), "jpeg", 50));
    // Wider than a thumbnail, so the picture is shrunk.
    ok &= Write(u"thumbitem/progressive-120x16.jpg"_s,
                Encode(Pattern(120, 16, QImage::Format_RGB32), "jpeg", 20, true));
    ok &= Write(u"thumbitem/colour-4x4.bmp"_s, Encode(Pattern(4, 4, QImage::Format_RGB888), "bmp"));
    // Taller than a thumbnail, as the progressive JPEG is wider.
    ok &= Write(u"thumbitem/mono-16x120.bmp"_s,
                Encode(Pattern(16, 120, QImage::Format_Mono), "bmp"));

    // Covers CRLF line ends, a comment, a Homepage in another section, quotes with an escaped
    // comma, and an empty value.
    ok &= Write(u"applicationinfo/config.ini"_s,
                "[ApplicationInfo]\r\nHomepage=https://www.quenbry.org/\r\n");
    ok &= Write(u"applicationinfo/quoted-and-commas.ini"_s,
                "; comment\n[Other]\nHomepage=x\n[ApplicationInfo]\nHomepage=\"a, b\",c\\,d\n");
    ok &= Write(u"applicationinfo/empty-value.ini"_s, "[ApplicationInfo]\nHomepage=\n");

    const QByteArray head = Mp4Head(QString::fromLocal8Bit(argv[2]));
    // When the head is empty, the short-circuit skips writing it and marks the run as failed.
    ok &= !head.isEmpty() && Write(u"pspprofile/psp-head.mp4"_s, head);
    return ok ? 0 : 1;
}
