#pragma once

#include "conversion/outputchoices.h"
#include "conversion/tworkthreadinfo.h"

// The encoder values that the output settings give when the user changes nothing, taken from the
// form's own defaults.
inline TWorkThreadInfo DefaultSettingsInfo()
{
    TWorkThreadInfo info;
    FillWorkThreadInfo(info, UntouchedOutputChoices(), {}, {});
    return info;
}
