// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

class TWorkThreadInfo;

// The two command lines given to the encoder, as argument templates. Every placeholder ("{name}")
// stands alone as one argument and is replaced by exactly one value, so blanks, quotes, commas,
// colons and leading dashes in a value can never split it or turn it into an option. No shell is
// involved. The one exception, {silenttrack}, stands for a whole run of arguments or none (see
// SilentTrackFormat); it is expanded in the template before any value is put in.

// Grabs the frame at a moment into a picture in the working folder, named by a pattern whose %d
// the encoder numbers from 1. Seeking on the input side gives the same frame as decoding from the
// start and dropping, but stays fast deep into long files. Placeholders: {seconds}, {source},
// {picture}. The command formats leave out the leading flags, which the runner puts first (see
// TEncoderRunner).
extern const QStringList ThumbnailCommandFormat;

// Converts one source into a PSP MP4 file. Placeholders: {source}, {silenttrack}, {audiostream},
// {videoencoder}, {resolution}, {framerate}, {videobitrate}, {aspect}, {channels},
// {audiobitrate}, {samplerate}, {title}, {volume}, {output}.
extern const QStringList ConversionCommandFormat;

// The second input that stands in for the sound of a source without any, in place of
// {silenttrack}: silence with the chosen channels and sample rate, as long as the source.
// Placeholders: {silenceduration} (seconds), {silence}.
extern const QStringList SilentTrackFormat;
// The same for a source whose length the encoder cannot tell: the silence then ends with the
// video (-shortest, which applies to the output since it follows the last input).
extern const QStringList EndlessSilentTrackFormat;

// The longest title, in UTF-16 units, that the PSP title block can hold: each of its entries
// states its size in 16 bits, and the title's entry takes 10 bytes, the text and a terminating
// zero unit.
inline constexpr qsizetype PspTitleMaxLength = (0xffff - 10) / 2 - 1;

// Whether the output needs a silent sound track because the source has none.
struct TSilentTrack
{
    bool Needed = false;
    qint64 DurationMs = -1; // the source's length; -1 when the encoder cannot tell it
};

// The xvid MPEG-4 Visual encoder, and the encoder's own one for builds without xvid.
inline constexpr QStringView XvidVideoEncoder = u"libxvid";
inline constexpr QStringView NativeVideoEncoder = u"mpeg4";

// format with every argument that equals a key of values replaced by its value. Replacement is one
// pass over whole arguments: text inside a value is never looked at again.
QStringList FillCommandFormat(const QStringList &format, const QMap<QString, QString> &values);

// The arguments of the thumbnail command for the frame at seconds (0: the first) of the video at
// source, its picture named by picturePattern ("thumb%d.jpg" writes thumb1.jpg).
QStringList ThumbnailArguments(const QString &source, const QString &picturePattern, int seconds);

// The arguments of the conversion command: the values of info (frame size, aspect, frame rate,
// bit rates in kbit/s, sample rate in Hz, channels, volume in percent, title), the source and the
// output path. The video encoder is the one the encoder build offers (see XvidVideoEncoder); a
// needed silent track comes from a second input instead of the source's sound.
QStringList ConversionArguments(const TWorkThreadInfo &info, const QString &source,
                                const QString &output,
                                const QString &videoEncoder = XvidVideoEncoder.toString(),
                                const TSilentTrack &silentTrack = {});

// A path as the encoder must receive it: absolute, and behind the file: protocol so that a colon
// in the name is not read as a protocol and the name is never read as an option.
QString EncoderPathArgument(const QString &path);

// Frames per second with exactly two decimals and always a point ("15.00", "24.00"), whatever the
// user's locale says. 29.97, as the list shows it, is the NTSC rate and gives "30000/1001".
QString FrameRateArgument(double frameRate);

// The title as the PSP title block can hold it: characters beyond the 16-bit range, which the
// muxer would store cut to their low 16 bits (another character), become U+FFFD, and a title
// longer than PspTitleMaxLength is cut there.
QString PspTitle(const QString &title);

// The audio filter chain: the volume in percent applied to 16-bit samples and clipped at their
// limits, then the mix into the given number of channels (1 or 2) at the old encoder's levels:
// mono duplicated into stereo at unity gain, stereo averaged into mono.
QString AudioFilterArgument(int volumePercent, int channels);
