// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/mediatools.h"

// The clips the tests make, named by what they are for, so that every test file picks from one
// set instead of spelling out its own. Each is small and quick to make and to convert; where a
// test needs a variation, it says which one with the helpers below.
namespace Clips {

// 4 s of 160x120 at 25 fps with a stereo sine: past the thumbnail's moment, quick to convert.
inline TClipSpec Small()
{
    TClipSpec spec;
    spec.Seconds = 4;
    spec.Size = QStringLiteral("160x120");
    return spec;
}

// 2 s: shorter than the thumbnail's moment, so its picture is its first frame.
inline TClipSpec Short()
{
    TClipSpec spec = Small();
    spec.Seconds = 2;
    return spec;
}

// 1 s: the shortest a test converts.
inline TClipSpec Brief()
{
    TClipSpec spec = Small();
    spec.Seconds = 1;
    return spec;
}

// 4 s of 320x240, the PSP's own frame size: what the encoder's output is checked against.
inline TClipSpec Full()
{
    return TClipSpec();
}

// 20 s of 320x240: the encoder is still at work on it when a test acts mid-file.
inline TClipSpec Long()
{
    TClipSpec spec;
    spec.Seconds = 20;
    return spec;
}

// 60 s of 160x120: long enough for the encoder to report its progress many times.
inline TClipSpec Minute()
{
    TClipSpec spec = Small();
    spec.Seconds = 60;
    return spec;
}

// 4K past the thumbnail's moment, but only a few frames, so that it stays quick.
inline TClipSpec Huge()
{
    TClipSpec spec = Small();
    spec.Size = QStringLiteral("3840x2160");
    spec.Rate = 2;
    spec.Seconds = 3.5;
    return spec;
}

// Variations of a clip.
inline TClipSpec Lasting(TClipSpec spec, double seconds)
{
    spec.Seconds = seconds;
    return spec;
}

inline TClipSpec Sized(TClipSpec spec, const QString &size)
{
    spec.Size = size;
    return spec;
}

// Without sound.
inline TClipSpec Silent(TClipSpec spec)
{
    spec.AudioChannels = 0;
    return spec;
}

// Sound only, no picture.
inline TClipSpec SoundOnly(TClipSpec spec)
{
    spec.Video = false;
    return spec;
}

inline TClipSpec Mono(TClipSpec spec)
{
    spec.AudioChannels = 1;
    return spec;
}

// In the given container, for a name whose extension does not tell it.
inline TClipSpec InFormat(TClipSpec spec, const QString &format)
{
    spec.Format = format;
    return spec;
}

} // namespace Clips
