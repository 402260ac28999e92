// Custom values: input reduction, ranges and the commit of a typed value.
#include "app/CustomField.h"

#include <cmath>

#include <QCoreApplication>

namespace tuk {

namespace {

// Inclusive bounds: ParseCustomValue refuses only values below Low or above High, so both ends are
// accepted.
struct DecimalRange
{
    Decimal Low;
    Decimal High;
};

// The bounds behind each decimal field's rule text, with fractional ends built from unscaled
// digits (TargetSsim 0.900 to 0.999, as its rule reads); LUT strengths are checked by
// ParseLutStrength instead.
DecimalRange RangeOf(CustomFieldKind kind)
{
    switch (kind) {
    case CustomFieldKind::Bitrate:
        return {Decimal::fromUnscaled(1, 1), 1000};
    case CustomFieldKind::Crf:
        return {0, 51};
    case CustomFieldKind::FrameRate:
        return {1, 240};
    case CustomFieldKind::AudioBitrate:
        return {8, 1000};
    case CustomFieldKind::Lut1Strength:
    case CustomFieldKind::Lut2Strength:
        return {0, 200};
    case CustomFieldKind::TargetSsim:
        return {Decimal::fromUnscaled(9, 1), Decimal::fromUnscaled(999, 3)};
    case CustomFieldKind::MinSaving:
        return {1, 99};
    }
    return {};
}

// True when every character is an ASCII digit or, with allowDot, the first '.'; a second '.' falls
// through to the digit test and fails it, so "1.2.3" is refused. An empty text passes here.
bool OnlyDigits(const QString &text, bool allowDot)
{
    bool dot = false;
    for (QChar c : text) {
        if (c == u'.' && allowDot && !dot)
            dot = true;
        else if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString NumericText(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    bool dot = false;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        } else if (c == u'.' && !dot) {
            dot = true;
            digits.append(c);
        }
    }
    return digits;
}

QString CustomValueRule(CustomFieldKind kind)
{
    switch (kind) {
    case CustomFieldKind::Bitrate:
        return QCoreApplication::translate("CustomField", "自定码率：0.1～1000 Mbps，最多三位小数");
    case CustomFieldKind::Crf:
        return QCoreApplication::translate("CustomField", "自定CRF：0～51，最多三位小数");
    case CustomFieldKind::FrameRate:
        return QCoreApplication::translate("CustomField", "自定帧率：1～240 fps，最多三位小数");
    case CustomFieldKind::AudioBitrate:
        return QCoreApplication::translate("CustomField",
                                           "自定音频码率：8～1000 kbps，最多三位小数");
    case CustomFieldKind::Lut1Strength:
    case CustomFieldKind::Lut2Strength:
        return QCoreApplication::translate("CustomField", "输入0～200的整数");
    case CustomFieldKind::TargetSsim:
        return QCoreApplication::translate("CustomField", "目标SSIM：0.900～0.999，最多三位小数");
    case CustomFieldKind::MinSaving:
        return QCoreApplication::translate("CustomField",
                                           "预计节省低于此比例的文件不压缩：1～99的整数");
    }
    return {};
}

QString CustomValueToolTip(CustomFieldKind kind)
{
    switch (kind) {
    case CustomFieldKind::Crf:
        return CustomValueRule(kind)
            + QCoreApplication::translate(
                   "CustomField",
                   "；输入后按Enter或移开焦点应用。GPU使用对应硬件质量控制，数值不等价。");
    case CustomFieldKind::Lut1Strength:
    case CustomFieldKind::Lut2Strength:
        return CustomValueRule(kind)
            + QCoreApplication::translate("CustomField", "，按Enter或移开焦点应用。");
    // Every kind not named above, TargetSsim and MinSaving included, gets the general
    // Enter-or-focus hint after its rule.
    default:
        return CustomValueRule(kind)
            + QCoreApplication::translate("CustomField", "；输入后按Enter或移开焦点应用。");
    }
}

std::optional<Decimal> ParseCustomValue(CustomFieldKind kind, const QString &text)
{
    // LUT strengths are whole numbers with their own parser, so no text is accepted for them here.
    if (kind == CustomFieldKind::Lut1Strength || kind == CustomFieldKind::Lut2Strength)
        return std::nullopt;
    if (!OnlyDigits(text, true))
        return std::nullopt;
    const std::optional<Decimal> value = Decimal::parse(text);
    const DecimalRange range = RangeOf(kind);
    // MinSaving must be whole and the others allow three decimals by value: "12.3450" rounds to
    // itself and passes, while "1.0004", or "50.5" for MinSaving, is refused.
    const int decimals = kind == CustomFieldKind::MinSaving ? 0 : 3;
    if (!value || *value < range.Low || *value > range.High
        || !(value->rounded(decimals) == *value))
        return std::nullopt;
    return value;
}

std::optional<int> ParseLutStrength(const QString &text)
{
    if (text.isEmpty() || !OnlyDigits(text, false))
        return std::nullopt;
    // Leading zeros are fine ("050"); a long run of other digits is out of range before it
    // could overflow.
    qsizetype first = 0;
    // The loop stops before the last character, so "000" keeps one "0" and "0050" is read as "50".
    while (first + 1 < text.size() && text.at(first) == u'0')
        ++first;
    const QStringView significant = QStringView(text).sliced(first);
    // Three significant digits at most keep toInt far from overflow; "1234" is refused without
    // being converted.
    if (significant.size() > 3)
        return std::nullopt;
    const int value = significant.toInt();
    if (value > 200)
        return std::nullopt;
    return value;
}

std::function<void(EncodeOptions &)> CustomValueChange(CustomFieldKind kind, const Decimal &value)
{
    switch (kind) {
    case CustomFieldKind::Bitrate:
        // Bitrate and CRF both go through SetQuality: the bit rate as its negation, the CRF as
        // typed.
        return [value](EncodeOptions &o) {
            o.SetQuality(-value, true);
        };
    case CustomFieldKind::Crf:
        return [value](EncodeOptions &o) {
            o.SetQuality(value, true);
        };
    case CustomFieldKind::FrameRate:
        return [value](EncodeOptions &o) {
            o.SetFrameRate(value, true);
        };
    case CustomFieldKind::AudioBitrate:
        return [value](EncodeOptions &o) {
            o.AudioMode = AudioMode::Custom;
            o.CustomAudioBitrate = value;
        };
    case CustomFieldKind::Lut1Strength: {
        // int() truncates toward zero; Commit reaches this through ApplyStrength with an integer,
        // so nothing is lost there.
        const int strength = int(value.toDouble());
        return [strength](EncodeOptions &o) {
            o.Lut1Strength = strength;
        };
    }
    case CustomFieldKind::Lut2Strength: {
        const int strength = int(value.toDouble());
        return [strength](EncodeOptions &o) {
            o.Lut2Strength = strength;
        };
    }
    case CustomFieldKind::TargetSsim:
        return [value](EncodeOptions &o) {
            o.SetTargetSsim(value);
        };
    case CustomFieldKind::MinSaving:
        // lround rounds halves away from zero; ParseCustomValue allows no decimals for MinSaving,
        // so an accepted value is already whole.
        return [percent = int(std::lround(value.toDouble()))](EncodeOptions &o) {
            o.MinSaving = percent;
        };
    }
    return {};
}

// With the default mode, 2.5 gives 2 and 3.5 gives 4.
int SliderStrength(double sliderValue)
{
    // The default floating-point rounding mode rounds halves to even.
    return int(std::nearbyint(sliderValue));
}

CustomField::CustomField(CustomFieldKind kind)
    : m_kind(kind)
{ }

bool CustomField::IsLut() const
{
    return m_kind == CustomFieldKind::Lut1Strength || m_kind == CustomFieldKind::Lut2Strength;
}

void CustomField::OnFocus(const JobList &selection)
{
    m_snapshot = selection;
}

std::optional<QString> CustomField::OnTextChanged(const QString &text, bool hasFocus,
                                                  bool refreshing)
{
    // Only a change made with the focus and outside a refresh counts as typing; text set by a
    // refresh leaves the flag alone. LUT text is never rewritten and is judged only at commit.
    if (hasFocus && !refreshing)
        m_typed = true;
    if (IsLut())
        return std::nullopt;
    QString reduced = NumericText(text);
    if (reduced == text)
        return std::nullopt;
    return reduced;
}

CustomCommit CustomField::Commit(const QString &text, bool forced, const JobList &selection,
                                 bool enabled, bool refreshing)
{
    CustomCommit commit;
    // A refresh or a disabled field never commits; a focus loss commits only typed text, while
    // Enter or the custom toggle (forced) goes on even untyped.
    if (refreshing || !enabled || (!forced && !m_typed))
        return commit;
    // Typed text belongs to the selection of the focus moment; if the list-ordered selection now
    // differs, it is dropped rather than applied to other tasks. A forced commit with nothing
    // typed skips this check.
    if (m_typed && selection != m_snapshot) {
        m_typed = false;
        commit.Result = CustomCommit::Outcome::Discarded;
        return commit;
    }
    if (IsLut()) {
        const std::optional<int> strength = ParseLutStrength(text);
        if (strength)
            return ApplyStrength(*strength);
    } else if (const std::optional<Decimal> value = ParseCustomValue(m_kind, text)) {
        m_typed = false;
        commit.Result = CustomCommit::Outcome::Applied;
        commit.Change = CustomValueChange(m_kind, *value);
        return commit;
    }
    // A refusal leaves m_typed set, so the next Enter or focus loss tries the same text again.
    commit.Result = CustomCommit::Outcome::Refused;
    commit.Message = ToolTip();
    return commit;
}

CustomCommit CustomField::ApplyStrength(int strength)
{
    m_typed = false;
    CustomCommit commit;
    commit.Result = CustomCommit::Outcome::Applied;
    // The int converts to Decimal for CustomValueChange; Text rewrites for example "050" as "50".
    commit.Change = CustomValueChange(m_kind, strength);
    commit.Text = QString::number(strength);
    return commit;
}

} // namespace tuk
