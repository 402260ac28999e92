// The custom-value fields of the parameters panel (custom bit rate, CRF, frame rate, audio bit
// rate and the two LUT strengths): their digits-only input, their ranges and texts, and when a
// typed value is committed. The command line checks its values with the same rules.
#pragma once

#include "app/TaskListModel.h"
#include "core/Decimal.h"
#include "core/EncodeOptions.h"

#include <QString>

#include <functional>
#include <optional>

namespace tuk {

enum class CustomFieldKind {
    Bitrate,
    Crf,
    FrameRate,
    AudioBitrate,
    Lut1Strength,
    Lut2Strength,
    TargetSsim,
    // "节省不足时跳过": whole percent.
    MinSaving,
};

// The text reduced to its decimal digits and its first '.'; every other character is dropped.
QString NumericText(const QString &text);

// What a field accepts, in words: "自定CRF：0～51，最多三位小数" (no closing punctuation, so a
// caller can go on).
QString CustomValueRule(CustomFieldKind kind);
// The field's tool tip, which is also the range text shown again after a refused commit.
QString CustomValueToolTip(CustomFieldKind kind);

// A decimal field's value: digits with at most one '.', inside the field's range, at most three
// decimals by value (12.3450 passes). Empty for anything else, and for the LUT kinds.
std::optional<Decimal> ParseCustomValue(CustomFieldKind kind, const QString &text);
// A LUT strength: a whole number of digits only, 0 to 200.
std::optional<int> ParseLutStrength(const QString &text);
// The change an accepted value makes; for the LUT kinds the value must be whole.
std::function<void(EncodeOptions &)> CustomValueChange(CustomFieldKind kind, const Decimal &value);

// The slider's value as a strength: nearest integer, halves to even.
int SliderStrength(double sliderValue);

struct CustomCommit
{
    enum class Outcome {
        // Nothing to do: refreshing, disabled, or left without typing.
        Nothing,
        // The text was typed for another selection: nothing applied; show the view's text again.
        Discarded,
        // Apply Change through the edit path and clear the error colour.
        Applied,
        // Not a valid value: red border, Message as the tool tip; nothing edited.
        Refused,
    };
    Outcome Result = Outcome::Nothing;
    std::function<void(EncodeOptions &)> Change;
    // Applied LUT strength: the field's text rewritten as the integer.
    QString Text;
    // Refused: the field's range text.
    QString Message;
};

// One field's commit state: the selection it was focused for and whether the user typed since.
//
// A widget calls OnFocus when the field gets the focus, OnTextChanged after every text change
// (replacing the text with the returned one, caret at the end), and Commit on Enter or on the
// custom toggle (forced) and when the field loses the focus (not forced); Enter and focus loss
// pass the selection of that moment.
class CustomField
{
public:
    explicit CustomField(CustomFieldKind kind);

    CustomFieldKind Kind() const { return m_kind; }
    bool Typed() const { return m_typed; }
    QString ToolTip() const { return CustomValueToolTip(m_kind); }

    // The selected tasks, in list order, when the field got the focus.
    void OnFocus(const JobList &selection);
    // Sets the typed flag for a change the user made; returns the digits-only text when the
    // change must be replaced by it (the decimal fields only).
    std::optional<QString> OnTextChanged(const QString &text, bool hasFocus, bool refreshing);
    CustomCommit Commit(const QString &text, bool forced, const JobList &selection,
                        bool enabled = true, bool refreshing = false);
    // A LUT strength set by the slider or the reset button.
    CustomCommit ApplyStrength(int strength);
    // The field was hidden (its custom row closed by a refresh) while it had the focus: what was
    // typed there is dropped, never committed later.
    void DropTyped() { m_typed = false; }

private:
    bool IsLut() const;

    CustomFieldKind m_kind;
    JobList m_snapshot;
    bool m_typed = false;
};

} // namespace tuk
