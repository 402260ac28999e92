// What one task row shows, as a value: texts, the icon kind, the status colour, the state of
// the play and folder buttons and the tool tip. The row delegate only paints it.
#pragma once

#include "app/ColorTokens.h"
#include "core/MediaJob.h"

#include <QMetaType>
#include <QString>

#include <functional>

namespace tuk {

// Whether a file is at the path now; a test that fails counts as "no".
using FileExistsProbe = std::function<bool(const QString &path)>;
bool OutputFileExists(const QString &path);

struct TaskRowView
{
    QString FileName;
    // MediaFileIcon kind 0–8 of the source path.
    int IconKind = 8;
    QString InputLabel;
    QString SizeText;
    QString OutputLabel;
    QString StatusText;
    StatusKind Kind = StatusKind::Normal;
    // "#RRGGBB" of the status text.
    QString StatusColor;
    // The play and folder buttons: shown for a completed task with an output path, usable
    // while that file exists.
    bool ButtonsVisible = false;
    bool ButtonsEnabled = false;
    // The task will replace its source: the output label carries the armed look.
    bool ReplacementArmed = false;
    QString ToolTip;

    friend bool operator==(const TaskRowView &, const TaskRowView &) = default;
};

// What a screen reader says for a row: the icon's label + "图标", then each column's text.
QString SpokenRow(const TaskRowView &row);
// How the keyboard reaches the row's play and folder buttons, when they can be pressed.
QString RowButtonsHint(const TaskRowView &row);

// "#RRGGBB" for the status text of a kind.
QString StatusColor(StatusKind kind);
// The colour of the input and output labels.
inline QString SecondaryTextColor()
{
    return tokens::Hex(tokens::Rgb("AppSecondary"));
}

// The message the start would refuse a waiting task with (its options fail validation for its
// source), or empty.
QString StartRefusal(const MediaJob &job);

TaskRowView DescribeTaskRow(const MediaJob &job, const FileExistsProbe &exists = OutputFileExists);

} // namespace tuk

Q_DECLARE_METATYPE(tuk::TaskRowView)
