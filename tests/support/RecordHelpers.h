// Short forms for building records in tests.
#pragma once

#include "core/Decimal.h"
#include "core/EncodeOptions.h"

#include <QString>

namespace tuk::testing {

// An exact decimal from its text; the text must be valid.
inline Decimal dec(const char *text)
{
    return Decimal::mustParse(QString::fromLatin1(text));
}

// Fresh options with a built-in preset applied.
inline EncodeOptions presetOptions(Preset preset)
{
    EncodeOptions options;
    options.ApplyPreset(preset);
    return options;
}

} // namespace tuk::testing
