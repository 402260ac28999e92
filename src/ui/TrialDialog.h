// The trial dialog: the source's name, the range slider, the start and end boxes, the segment's
// duration and the rule the boxes must meet; it answers with the segment or nothing.
#pragma once

#include "core/MediaJob.h"
#include "core/TrialRange.h"
#include "ui/Dialog.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace tuk::ui {

class TrimSlider;

class TrialDialog : public Dialog
{
    Q_OBJECT

public:
    TrialDialog(QWidget *owner, const QString &sourcePath, double mediaDuration);

    TrimSlider *Slider() const { return m_slider; }
    // Filled when "试压" closes the dialog; shared so it outlives the dialog.
    std::shared_ptr<const std::optional<TrialRange>> Result() const { return m_result; }

private:
    std::optional<TrialRange> ReadFields() const;
    void Refresh();
    void WriteFields(double start, double end);
    void Confirm();

    double m_duration;
    TrimSlider *m_slider = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QLabel *m_durationText = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_confirm = nullptr;
    // The dialog is writing the boxes itself: their change handlers leave them alone.
    bool m_writing = false;
    std::shared_ptr<std::optional<TrialRange>> m_result;
};

// Asks for a segment of the task. Nothing without media facts; fails with
// "媒体时长无效，无法试压。" when its duration is not a positive finite number. Only the task's
// path and duration are read, before the dialog opens.
QCoro::Task<std::optional<TrialRange>> ShowTrialDialogAsync(QWidget *owner, const MediaJob &task);

} // namespace tuk::ui
