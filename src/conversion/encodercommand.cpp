// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/encodercommand.h"

#include <QDir>
#include <QFileInfo>

#include "conversion/tworkthreadinfo.h"

using namespace Qt::StringLiterals;

// The runner puts the leading flags first (see TEncoderRunner): -nostdin, and -loglevel error, so
// that what the encoder writes to stderr is only the reason for a failure.
// clang-format off
const QStringList ThumbnailCommandFormat = {
    u"-ss"_s, u"{seconds}"_s, u"-i"_s, u"{source}"_s,
    u"-frames:v"_s, u"1"_s, u"-y"_s, u"{picture}"_s,
};

// The PSP format takes exactly one video and one audio stream, video first. The format has no
// option for the video bit rate its profile atom states; that is set after the run.
// Bit-exact coding at the codec level only: the container-level flag (-fflags +bitexact) drops the
// encoder's entry from the PSP title block but not from the block's entry count, which leaves the
// title block malformed.
const QStringList ConversionCommandFormat = {
    u"-y"_s,
    u"-i"_s, u"{source}"_s, u"{silenttrack}"_s,
    u"-map"_s, u"0:v:0"_s, u"-map"_s, u"{audiostream}"_s,
    u"-map_metadata"_s, u"-1"_s, u"-sn"_s, u"-dn"_s,
    u"-flags:v"_s, u"+bitexact+mv4"_s, u"-flags:a"_s, u"+bitexact"_s,
    u"-c:v"_s, u"{videoencoder}"_s, u"-g"_s, u"300"_s,
    u"-s"_s, u"{resolution}"_s, u"-r"_s, u"{framerate}"_s, u"-b:v"_s, u"{videobitrate}"_s,
    u"-c:a"_s, u"aac"_s, u"-aspect"_s, u"{aspect}"_s, u"-ac"_s, u"{channels}"_s,
    u"-b:a"_s, u"{audiobitrate}"_s, u"-ar"_s, u"{samplerate}"_s,
    u"-metadata"_s, u"{title}"_s,
    u"-af"_s, u"{volume}"_s,
    u"-f"_s, u"psp"_s, u"-vstats"_s,
    u"{output}"_s,
};

const QStringList SilentTrackFormat = {
    u"-f"_s, u"lavfi"_s, u"-t"_s, u"{silenceduration}"_s, u"-i"_s, u"{silence}"_s,
};

const QStringList EndlessSilentTrackFormat = {
    u"-f"_s, u"lavfi"_s, u"-i"_s, u"{silence}"_s, u"-shortest"_s,
};
// clang-format on

namespace {

// The map of the audio stream: the source's own, or the silent second input's.
constexpr QStringView SourceAudioStream = u"0:a:0";
constexpr QStringView SilentAudioStream = u"1:a:0";

// The list shows the NTSC rate rounded to two decimals.
constexpr double NtscFrameRate = 30000.0 / 1001.0;

// format with the one argument placeholder replaced by the arguments of expansion (none when it
// is empty).
QStringList ExpandFormatArgument(QStringList format, const QString &placeholder,
                                 const QStringList &expansion)
{
    const qsizetype at = format.indexOf(placeholder);
    if (at < 0)
        return format;
    format.removeAt(at);
    for (qsizetype i = 0; i < expansion.size(); ++i)
        format.insert(at + i, expansion.at(i));
    return format;
}

// Milliseconds as seconds with three decimals and a point: "3602.050".
QString SecondsArgument(qint64 ms)
{
    return QString::number(ms / 1000) + u'.' + QString::number(ms % 1000).rightJustified(3, u'0');
}

} // namespace

QStringList FillCommandFormat(const QStringList &format, const QMap<QString, QString> &values)
{
    QStringList arguments;
    arguments.reserve(format.size());
    for (const QString &argument : format)
        arguments << values.value(argument, argument);
    return arguments;
}

QString EncoderPathArgument(const QString &path)
{
    return u"file:"_s + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString FrameRateArgument(double frameRate)
{
    // The PSP and every NTSC source mean 30000/1001; 2997/100 would be a rate of its own.
    if (qAbs(frameRate - NtscFrameRate) < 0.005)
        return u"30000/1001"_s;
    // QString::number never uses the locale.
    return QString::number(frameRate, 'f', 2);
}

QString PspTitle(const QString &title)
{
    // toUcs4 turns a lone surrogate into U+FFFD as well.
    QString fitted;
    fitted.reserve(qMin(title.size(), PspTitleMaxLength));
    for (const char32_t character : title.toUcs4()) {
        if (fitted.size() >= PspTitleMaxLength)
            break;
        fitted += character > 0xffff ? QChar(QChar::ReplacementCharacter)
                                     : QChar(char16_t(character));
    }
    return fitted;
}

QString AudioFilterArgument(int volumePercent, int channels)
{
    // On 16-bit samples with fixed precision the filter multiplies, rounds and clips exactly as
    // the old -vol did; on floating-point samples it would not clip at all.
    QString filter = u"aformat=sample_fmts=s16,volume=%1:precision=fixed"_s.arg(
        QString::number(volumePercent / 100.0, 'f', 2));
    // Channel mixes, renormalised ("<") over the channels the source really has: each side takes
    // its own channel plus centre and surround at -3 dB; mono is the sum of both sides. A mono
    // source thus reaches both sides at unity gain (the encoder's own upmix lowers it by 3 dB),
    // stereo passes untouched to stereo and is averaged to mono as the old encoder did (the
    // current one adds 3 dB), and 5.1 gets the usual fold-down.
    if (channels == 2) {
        filter += u",pan=stereo|FL<FL+0.7071*FC+0.7071*BL+0.7071*SL"
                  u"|FR<FR+0.7071*FC+0.7071*BR+0.7071*SR"_s;
    } else if (channels == 1) {
        filter += u",pan=mono|FC<FL+FR+1.4142*FC+0.7071*BL+0.7071*BR+0.7071*SL+0.7071*SR"_s;
    }
    return filter;
}

QStringList ThumbnailArguments(const QString &source, const QString &picturePattern, int seconds)
{
    return FillCommandFormat(ThumbnailCommandFormat,
                             {{u"{seconds}"_s, QString::number(seconds)},
                              {u"{source}"_s, EncoderPathArgument(source)},
                              {u"{picture}"_s, picturePattern}});
}

QStringList ConversionArguments(const TWorkThreadInfo &info, const QString &source,
                                const QString &output, const QString &videoEncoder,
                                const TSilentTrack &silentTrack)
{
    QStringList silentInput;
    if (silentTrack.Needed)
        silentInput = silentTrack.DurationMs >= 0 ? SilentTrackFormat : EndlessSilentTrackFormat;
    const QStringList format
        = ExpandFormatArgument(ConversionCommandFormat, u"{silenttrack}"_s, silentInput);

    // Bit rates are kbit/s here; a bare number would mean bit/s to the encoder.
    const QMap<QString, QString> values = {
        {u"{source}"_s, EncoderPathArgument(source)},
        {u"{silenceduration}"_s, SecondsArgument(silentTrack.DurationMs)},
        {u"{silence}"_s, u"anullsrc=channel_layout=%1:sample_rate=%2"_s.arg(
                             info.Channels == 1 ? u"mono"_s : u"stereo"_s)
                             .arg(info.SampleRate)},
        {u"{audiostream}"_s, (silentTrack.Needed ? SilentAudioStream : SourceAudioStream)
                                 .toString()},
        {u"{videoencoder}"_s, videoEncoder},
        {u"{resolution}"_s, info.Resolution},
        {u"{framerate}"_s, FrameRateArgument(info.FrameRate)},
        {u"{videobitrate}"_s, u"%1k"_s.arg(info.VideoBitrate)},
        {u"{aspect}"_s, info.Aspect},
        {u"{channels}"_s, QString::number(info.Channels)},
        {u"{audiobitrate}"_s, u"%1k"_s.arg(info.AudioBitrate)},
        {u"{samplerate}"_s, QString::number(info.SampleRate)},
        {u"{title}"_s, u"title="_s + PspTitle(info.Title)},
        {u"{volume}"_s, AudioFilterArgument(info.Volume, info.Channels)},
        {u"{output}"_s, EncoderPathArgument(output)},
    };
    return FillCommandFormat(format, values);
}
