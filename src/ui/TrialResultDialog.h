// The dialog after a successful trial: the output's size, what the whole file would come to at
// the segment's rate, the output path, and buttons to play it or show it in its folder.
#pragma once

#include "core/EncodeResult.h"
#include "ui/Dialog.h"

#include <QCoroTask>

#include <cstdint>
#include <functional>

namespace tuk::ui {

// The source the segment came from, for the whole-file prediction.
struct TrialSource
{
    std::int64_t Bytes = 0;
    double Duration = 0;
    // The segment's length (the trial range's Duration).
    double SegmentDuration = 0;
};

// Given the output path; the window's shell operations with their own failure dialogs
// ("无法播放试压文件", "无法打开所在目录").
using FileAction = std::function<void(const QString &path)>;

class TrialResultDialog : public Dialog
{
    Q_OBJECT

public:
    // "播放试压文件" and "打开所在目录" leave the dialog open; "关闭" (Enter, Esc) closes it.
    TrialResultDialog(QWidget *owner, const EncodeResult &result, const TrialSource &source,
                      FileAction play, FileAction reveal);
};

// Completes when the dialog is closed.
QCoro::Task<> ShowTrialResultAsync(QWidget *owner, const EncodeResult &result,
                                   const TrialSource &source, FileAction play, FileAction reveal);

} // namespace tuk::ui
